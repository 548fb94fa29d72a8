#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/text/GlyphAtlasData.h"

namespace Engine {

// An atlas, or why there is none.
struct GlyphAtlasReadResult {
    std::optional<GlyphAtlasData> atlas;
    std::string error;
};

// Reads the glyph atlas file. The file comes from outside the program (a damaged or partial
// install), so every count, offset and size is checked before it is used: bad input gives an
// error text, never an exception or a read past the bytes.
class GlyphAtlasReader {
public:
    static GlyphAtlasReadResult Read(std::span<const std::uint8_t> bytes);
};

}  // namespace Engine
