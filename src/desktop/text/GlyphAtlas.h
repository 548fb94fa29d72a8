#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/FloatRect.h"

namespace Desktop {

class FontFace;

// Rasterised glyphs packed on shelves into one coverage image, so every text of a frame samples
// one texture. Glyphs are made on first use at whole-pixel sizes; when the image is full it is
// wiped and refilled by whatever is asked for next (the caller redoes its frame then).
class GlyphAtlas {
public:
    static constexpr int DEFAULT_SIZE = 1024;
    // Glyphs are rasterised at most this large; bigger text scales them up.
    static constexpr int MAX_PIXEL_SIZE = 160;

    struct Glyph {
        Engine::FloatRect uv;  // in the atlas, 0..1, top-left origin
        glm::vec2 size{0.0f};  // pixels at the rasterised size
        glm::vec2 offset{0.0f};
        int pixelSize = 0;  // the size it was rasterised at
    };

    explicit GlyphAtlas(int size = DEFAULT_SIZE);

    // The glyph of `face` at `pixelSize` (clamped to 1..MAX_PIXEL_SIZE); none when the atlas is
    // full (it has been wiped: ask again).
    std::optional<Glyph> Find(const FontFace& face, int glyph, int pixelSize);

    int Size() const { return _size; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    // Goes up with every change, so the GPU copy can tell it is stale.
    std::uint32_t Revision() const { return _revision; }
    // Goes up each time the atlas is wiped.
    std::uint32_t Generation() const { return _generation; }
    std::size_t GlyphCount() const { return _glyphs.size(); }
    void Wipe();

private:
    using Key = std::tuple<const FontFace*, int, int>;
    int _size;
    std::vector<std::uint8_t> _pixels;
    std::map<Key, Glyph> _glyphs;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    std::uint32_t _revision = 1;
    std::uint32_t _generation = 0;
};

}  // namespace Desktop
