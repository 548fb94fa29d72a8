#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/GlyphAtlasData.h"
#include "engine/text/GlyphAtlasWriter.h"

namespace Testing {

// A tiny atlas for the reader and the layout, small enough to reason about byte by byte:
//   a 16x8 image of the 16 levels the file keeps; face "regular": 1000 units per em, glyphs 0
//   (missing), 'A', 'B', 'C'; kerning A then B -50; at 10 px the missing glyph, A and B; at 40 px A
//   alone ('C' is baked at no size). Face "bold": the missing glyph alone, at 10 px.
inline Engine::GlyphAtlasData SmallAtlas() {
    Engine::GlyphAtlasData atlas;
    atlas.width = 16;
    atlas.height = 8;
    atlas.pixels.resize(16 * 8);
    for (std::size_t i = 0; i < atlas.pixels.size(); ++i) {
        atlas.pixels[i] = static_cast<std::uint8_t>((i * 7 % 16) * 17);
    }
    Engine::GlyphFaceData regular;
    regular.name = "regular";
    regular.unitsPerEm = 1000;
    regular.ascent = 800;
    regular.descent = -200;
    regular.lineGap = 100;
    regular.codepoints = {0, U'A', U'B', U'C'};
    regular.advances = {500, 600, 700, 800};
    regular.kerning = {{1, 2, -50}};
    regular.sizes = {{10, {{0, 0, 0, 2, 2, 0, -2}, {1, 2, 0, 3, 4, 1, -4}, {2, 5, 0, 3, 4, 0, -4}}},
                     {40, {{1, 8, 0, 8, 8, 2, -8}}}};
    Engine::GlyphFaceData bold;
    bold.name = "bold";
    bold.unitsPerEm = 2048;
    bold.ascent = 1900;
    bold.descent = -480;
    bold.codepoints = {0};
    bold.advances = {1200};
    bold.sizes = {{10, {{0, 0, 4, 2, 2, 0, -2}}}};
    atlas.faces = {regular, bold};
    return atlas;
}

inline std::vector<std::uint8_t> SmallAtlasBytes() {
    std::string error;
    auto bytes = Engine::GlyphAtlasWriter::Write(SmallAtlas(), error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

}  // namespace Testing
