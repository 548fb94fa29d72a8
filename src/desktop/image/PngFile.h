#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/ui/PixelImage.h"

namespace Desktop {

// PNG files to and from RGBA pictures (rows top-down), through stb_image and stb_image_write.
class PngFile {
public:
    // False, with the reason in `error`, when the file cannot be written.
    static bool Write(const std::filesystem::path& path, const Engine::PixelImage& image,
                      std::string& error);
    // None, with the reason in `error`, for a missing or damaged file.
    static std::optional<Engine::PixelImage> Read(const std::filesystem::path& path,
                                                  std::string& error);
};

}  // namespace Desktop
