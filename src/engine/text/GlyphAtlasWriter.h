#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/GlyphAtlasData.h"

namespace Engine {

// Writes the glyph atlas file that GlyphAtlasReader reads back. Data the reader would refuse is
// refused here too (nothing, and the reason in `error`), so the build cannot ship a bad atlas.
class GlyphAtlasWriter {
public:
    static std::optional<std::vector<std::uint8_t>> Write(const GlyphAtlasData& atlas,
                                                          std::string& error);
};

}  // namespace Engine
