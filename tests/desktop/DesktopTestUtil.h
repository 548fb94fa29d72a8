#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "desktop/text/GlyphAtlas.h"
#include "engine/ui/PixelImage.h"

namespace Testing {

// The assets folder the build made beside the program (the glyph atlas included).
inline std::filesystem::path BuiltAssets() {
    return std::filesystem::path(GLASSFALL_BINARY).parent_path() / "assets";
}

inline std::filesystem::path BuiltGlyphAtlas() {
    return BuiltAssets() / Desktop::GlyphAtlas::ASSET_PATH;
}

inline std::unique_ptr<Desktop::GlyphAtlas> LoadBuiltAtlas() {
    return Desktop::GlyphAtlas::Load(BuiltGlyphAtlas());
}

inline glm::ivec3 PixelAt(const Engine::PixelImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// The mean colour of a square of side 2 * radius + 1 around (x, y): robust to an edge pixel.
inline glm::vec3 MeanAround(const Engine::PixelImage& image, int x, int y, int radius = 3) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            sum += glm::vec3(PixelAt(image, x + dx, y + dy));
            ++count;
        }
    }
    return sum / static_cast<float>(count);
}

// Whether a colour is within `tolerance` (0..255 per channel) of an engine colour (0..1).
inline bool Near(glm::vec3 pixel, glm::vec3 color, float tolerance) {
    const glm::vec3 d = glm::abs(pixel - color * 255.0f);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

}  // namespace Testing
