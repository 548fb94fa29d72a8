/*
 * Writes and reads RGBA images as PNG through the stb headers, whose code is compiled right here:
 * the IMPLEMENTATION macros must come before the includes, and the STATIC ones keep the functions
 * private to this translation unit. Both functions report failure through their return value and
 * leave `error` untouched on success.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "desktop/image/PngFile.h"

#include <cstring>

namespace Desktop {

bool PngFile::Write(const std::filesystem::path& path, const Engine::PixelImage& image,
                    std::string& error) {
    if (!image.IsValid()) {
        error = "the picture is empty";
        return false;
    }
    const int stride = image.width * 4;
    if (stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                       stride) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::optional<Engine::PixelImage> PngFile::Read(const std::filesystem::path& path,
                                                std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so the size computed
    // below does not depend on `channels`.
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        error = path.string() + ": " +
                (stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unreadable");
        return std::nullopt;
    }
    Engine::PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

}  // namespace Desktop
