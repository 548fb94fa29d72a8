/*
 * Draws four square icons side by side into one image and names a region of it for each. An icon
 * is a function from a pixel centre to coverage; Paint stores the flat colour and turns coverage
 * into alpha, which softens the edges. The cell number given to Paint has to agree with the x
 * offset of the sprite's rectangle.
 */
#include "game/authoring/IngameAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/PixelImage.h"
#include "engine/ui/SpriteAtlas.h"

namespace Project {

namespace {

constexpr int CELL = 64;

// Coverage 0..1 of a pixel centre at (x, y) inside a cell of CELL pixels.
using Shape = std::function<float(float x, float y)>;

// Nothing is bounds-checked, so the cell must lie inside the image. The alpha of `rgb` is ignored.
void Paint(Engine::PixelImage& image, int cellX, glm::u8vec4 rgb, const Shape& shape) {
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL; ++x) {
            // Shapes return unbounded values, so the clamp must come before the conversion to a
            // byte.
            const float coverage = std::clamp(shape(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(cellX * CELL + x)) *
                4;
            image.pixels[i] = rgb.r;
            image.pixels[i + 1] = rgb.g;
            image.pixels[i + 2] = rgb.b;
            image.pixels[i + 3] = static_cast<std::uint8_t>(coverage * 255.0f);
        }
    }
}

// A round-topped cartridge standing in the cell, as a signed distance (negative inside).
float BulletDistance(float x, float y) {
    const float cx = CELL * 0.5f;
    const float halfWidth = CELL * 0.18f;
    const float top = CELL * 0.12f + halfWidth;
    const float bottom = CELL * 0.9f;
    // The cap's circle is centred at (32, 19.2) with radius 11.52, as wide there as the body, so
    // the two formulas meet without a step.
    if (y < top) {
        return std::hypot(x - cx, y - top) - halfWidth;
    }
    return std::max(std::abs(x - cx) - halfWidth, y - bottom);
}

}  // namespace

std::shared_ptr<Engine::SpriteAtlas> MakeIngameSpriteAtlas() {
    auto image = std::make_shared<Engine::PixelImage>(
        Engine::PixelImage::Filled(CELL * 4, CELL, {0, 0, 0, 0}));
    // Coverage is 1 half a pixel inside the edge, 0.5 on it and 0 half a pixel outside.
    Paint(*image, 0, {255, 214, 102, 255},
          [](float x, float y) { return 0.5f - BulletDistance(x, y); });
    Paint(*image, 1, {200, 235, 245, 255}, [](float x, float y) {
        // Full coverage runs from d = -2 to -1 and fades to zero at -3 and 0, so the line stays
        // within the cartridge's edge.
        const float d = BulletDistance(x, y);
        return 0.5f - std::abs(d + 1.5f) + 1.0f;  // a 3-pixel outline
    });
    Paint(*image, 2, {255, 255, 255, 255}, [](float x, float y) {
        const float r = std::hypot(x - CELL * 0.5f, y - CELL * 0.5f);
        const float ring = 0.5f - (std::abs(r - CELL * 0.38f) - 2.5f);
        const float dot = 0.5f - (r - 3.0f);
        // The larger coverage wins, which unites ring and dot.
        return std::max(ring, dot);
    });
    Paint(*image, 3, {255, 255, 255, 255}, [](float x, float y) {
        // Two bars from corner to corner, 5 pixels thick, inside the ring.
        const float u = x - CELL * 0.5f;
        const float v = y - CELL * 0.5f;
        if (std::max(std::abs(u), std::abs(v)) > CELL * 0.27f) {
            return 0.0f;
        }
        // Distance to the nearer diagonal: u = 10, v = 6 gives 4 / 1.414, about 2.83, hence
        // coverage 0.17.
        const float d = std::min(std::abs(u - v), std::abs(u + v)) / std::sqrt(2.0f);
        return 0.5f - (d - 2.5f);
    });
    auto atlas = std::make_shared<Engine::SpriteAtlas>(image);
    atlas->Add(SPRITE_BULLET_ON, {0, 0, CELL, CELL});
    atlas->Add(SPRITE_BULLET_SLOT, {CELL, 0, CELL, CELL});
    atlas->Add(SPRITE_TARGET_MARKER, {CELL * 2, 0, CELL, CELL});
    atlas->Add(SPRITE_REFUSED_CROSS, {CELL * 3, 0, CELL, CELL});
    return atlas;
}

}  // namespace Project
