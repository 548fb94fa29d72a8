#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// An RGBA8 picture: 4 bytes a pixel, rows from the top down, so (0, 0) is the top-left pixel like
// every other position in the UI. Sprites share one by shared_ptr, so an atlas is held once.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // A picture of one colour; for placeholder and procedural sprites.
    static PixelImage Filled(int width, int height, glm::u8vec4 rgba) {
        PixelImage image;
        if (width <= 0 || height <= 0) {
            return image;
        }
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = rgba.r;
            image.pixels[i + 1] = rgba.g;
            image.pixels[i + 2] = rgba.b;
            image.pixels[i + 3] = rgba.a;
        }
        return image;
    }

    // Positive size and exactly width * height * 4 bytes.
    bool IsValid() const {
        return width > 0 && height > 0 &&
               pixels.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace Engine
