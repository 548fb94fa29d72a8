#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "desktop/text/FontFace.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace Desktop {

struct FontFace::Info {
    stbtt_fontinfo font;
};

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::LogWarning("Font '{}' cannot be read; text in that face is not drawn",
                           path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return FromBytes(path.filename().string(), std::move(bytes));
}

std::unique_ptr<FontFace> FontFace::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    std::unique_ptr<FontFace> face(new FontFace());
    face->_name = std::move(name);
    face->_bytes = std::move(bytes);
    face->_info = std::make_unique<Info>();
    // stb_truetype trusts the offsets it reads, so check the table directory is at least there.
    const int offset =
        face->_bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(face->_bytes.data(), 0) : -1;
    if (offset < 0 || stbtt_InitFont(&face->_info->font, face->_bytes.data(), offset) == 0) {
        Engine::LogWarning("Font '{}' is not a TrueType font; text in that face is not drawn",
                           face->_name);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->_info->font, &face->_ascent, &face->_descent, &face->_lineGap);
    return face;
}

int FontFace::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&_info->font, static_cast<int>(codepoint));
}

float FontFace::Scale(float emPixels) const {
    return stbtt_ScaleForMappingEmToPixels(&_info->font, emPixels);
}

float FontFace::Advance(int glyph, float emPixels) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&_info->font, glyph, &advance, &bearing);
    return static_cast<float>(advance) * Scale(emPixels);
}

float FontFace::Kerning(int left, int right, float emPixels) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_info->font, left, right)) *
           Scale(emPixels);
}

FontFace::Bitmap FontFace::Rasterize(int glyph, float emPixels) const {
    Bitmap bitmap;
    const float scale = Scale(emPixels);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&_info->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.offset = {x0, y0};
    if (bitmap.width <= 0 || bitmap.height <= 0) {
        bitmap.width = 0;
        bitmap.height = 0;
        return bitmap;
    }
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) *
                           static_cast<std::size_t>(bitmap.height));
    stbtt_MakeGlyphBitmap(&_info->font, bitmap.coverage.data(), bitmap.width, bitmap.height,
                          bitmap.width, scale, scale, glyph);
    return bitmap;
}

}  // namespace Desktop
