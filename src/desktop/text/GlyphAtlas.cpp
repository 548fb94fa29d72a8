#include "desktop/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "desktop/text/FontFace.h"

namespace Desktop {

namespace {
// Empty pixels around each glyph, so filtering never bleeds a neighbour in.
constexpr int PADDING = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int size)
    : _size(std::max(size, 64)),
      _pixels(static_cast<std::size_t>(_size) * static_cast<std::size_t>(_size), 0) {}

void GlyphAtlas::Wipe() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _glyphs.clear();
    _shelfX = 0;
    _shelfY = 0;
    _shelfHeight = 0;
    ++_revision;
    ++_generation;
}

std::optional<GlyphAtlas::Glyph> GlyphAtlas::Find(const FontFace& face, int glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
    const Key key{&face, glyph, pixelSize};
    if (auto it = _glyphs.find(key); it != _glyphs.end()) {
        return it->second;
    }
    const FontFace::Bitmap bitmap = face.Rasterize(glyph, static_cast<float>(pixelSize));
    const int width = bitmap.width + PADDING * 2;
    const int height = bitmap.height + PADDING * 2;
    if (_shelfX + width > _size) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_shelfY + height > _size || width > _size) {
        Wipe();
        return std::nullopt;
    }
    const int x = _shelfX + PADDING;
    const int y = _shelfY + PADDING;
    for (int row = 0; row < bitmap.height; ++row) {
        std::memcpy(
            &_pixels[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(_size) +
                     static_cast<std::size_t>(x)],
            &bitmap
                 .coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width)],
            static_cast<std::size_t>(bitmap.width));
    }
    _shelfX += width;
    _shelfHeight = std::max(_shelfHeight, height);
    ++_revision;

    const float inverse = 1.0f / static_cast<float>(_size);
    Glyph out;
    out.uv = {static_cast<float>(x) * inverse, static_cast<float>(y) * inverse,
              static_cast<float>(bitmap.width) * inverse,
              static_cast<float>(bitmap.height) * inverse};
    out.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    out.offset = glm::vec2(bitmap.offset);
    out.pixelSize = pixelSize;
    _glyphs.emplace(key, out);
    return out;
}

}  // namespace Desktop
