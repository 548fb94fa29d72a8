#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// The glyph atlas file: the text faces the game draws, rasterised ahead of time into one coverage
// image, with the metrics that lay text out. The build bakes it from the font files, so
// the game never parses a font. All numbers are little-endian:
//
//   header   magic "GGA1", u16 version, u16 face count, u16 image width, u16 image height
//   face     u8 name length, name bytes; u16 units per em; i16 ascent, descent, line gap
//            u16 glyph count; per glyph: u32 code point, u16 advance (font units)
//            u16 kerning pair count; per pair: u16 left glyph, u16 right glyph, i16 amount
//            u8 size count; per size: u16 pixel size, u16 box count, per box: u16 glyph,
//            u16 x, y, width, height, i16 offset x, offset y
//   image    u32 coded length, u32 CRC-32 of the coded bytes, the coded bytes; nothing after them
//
// The image is kept at 16 levels of coverage, coded as CoverageCoder describes; read, it is
// width * height coverage bytes (0, 17, ..., 255), row by row from the top. Version 1 kept the
// 256 levels raw and is refused: the build bakes the atlas afresh.
//
// Glyph 0 of a face is its "missing glyph" box (code point 0); the others follow in ascending code
// point order. Kerning pairs are sorted by left glyph, then right glyph. A size holds the glyphs
// baked at it, in ascending glyph order: not every glyph needs every size.
struct GlyphBox {
    std::uint16_t glyph = 0;
    std::uint16_t x = 0;  // top-left texel in the image
    std::uint16_t y = 0;
    std::uint16_t width = 0;  // 0 for a glyph without ink (a space)
    std::uint16_t height = 0;
    std::int16_t offsetX = 0;  // of the top-left pixel from the pen on the baseline, y down
    std::int16_t offsetY = 0;
};

struct KerningPair {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::int16_t amount = 0;  // font units
};

// One face's glyphs rasterised at one size in pixels per em.
struct GlyphSize {
    int pixelSize = 0;
    std::vector<GlyphBox> boxes;  // the glyphs baked at this size
};

struct GlyphFaceData {
    std::string name;
    int unitsPerEm = 0;
    int ascent = 0;   // above the baseline, positive
    int descent = 0;  // below it, negative
    int lineGap = 0;
    std::vector<char32_t> codepoints;  // [0] is the missing glyph
    std::vector<std::uint16_t> advances;
    std::vector<KerningPair> kerning;
    std::vector<GlyphSize> sizes;  // ascending pixel sizes
};

struct GlyphAtlasData {
    static constexpr std::array<char, 4> MAGIC{'G', 'G', 'A', '1'};
    static constexpr std::uint16_t VERSION = 2;
    // Bounds of what a reader accepts, well above what the game bakes.
    static constexpr int MAX_FACES = 16;
    static constexpr int MAX_IMAGE_SIDE = 4096;
    static constexpr int MAX_GLYPHS = 4096;
    static constexpr int MAX_SIZES = 64;
    static constexpr int MAX_PIXEL_SIZE = 1024;
    static constexpr int MIN_UNITS_PER_EM = 16;
    static constexpr int MAX_UNITS_PER_EM = 16384;
    static constexpr char32_t MAX_CODEPOINT = 0x10FFFF;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height; the file keeps 16 levels of them
    std::vector<GlyphFaceData> faces;
};

}  // namespace Engine
