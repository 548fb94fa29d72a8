#pragma once

#include <span>
#include <string_view>

#include "game/board/TilePattern.h"

namespace Project {

// The thirteen built-in board patterns. Each field is constant data fixed at build time; the
// stages play only Pattern_17x17_Easy3 and Pattern_17x17_Easy4 (IngameRule::DEFAULT_TILE_PATTERNS),
// the rest are kept for level design and tools.
class TilePatternData {
public:
    static const TilePattern Pattern_9x9;
    static const TilePattern Pattern_9x17_TopToBottom;
    static const TilePattern Pattern_17x17_TopToBottom;
    static const TilePattern Pattern_17x17_TopToBottom_FixedHole;
    static const TilePattern Pattern_15x13_3Direction;
    static const TilePattern Pattern_17x17_3Direction;
    static const TilePattern Pattern_17x17_Easy;
    static const TilePattern Pattern_17x17_Easy2;
    static const TilePattern Pattern_17x17_Easy3;
    static const TilePattern Pattern_17x17_Easy4;
    static const TilePattern Pattern_17x17_Easy3_ad;
    static const TilePattern Pattern_32x32_TopToBottom;
    static const TilePattern Pattern_9x17_LeftToRight;

    static constexpr int PATTERN_COUNT = 13;

    // Every pattern, in the order of the fields above.
    static std::span<const TilePattern* const> All();
    // The field name of a pattern, as the trace prints it.
    static std::string_view Name(const TilePattern& pattern) { return pattern.Name(); }
    // The pattern whose field is called `name`, or nullptr when there is none.
    static const TilePattern* Find(std::string_view name);
};

}  // namespace Project
