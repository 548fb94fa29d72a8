#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "desktop/gl/GlApi.h"

namespace Engine {
struct PixelImage;
}

namespace Desktop {

// GPU copies of the UI's sprite images. Images are shared and immutable, so a copy lives as long as
// its image does: the weak pointer tells when the image is gone and the copy can go too.
class GlTextureCache {
public:
    explicit GlTextureCache(const GlApi& gl) : _gl(gl) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // 0 for an image that is not valid.
    GLuint Get(const std::shared_ptr<const Engine::PixelImage>& image);
    // Frees the copies of images that no longer exist.
    void Collect();
    std::size_t Size() const { return _entries.size(); }
    void Release();

private:
    struct Slot {
        std::weak_ptr<const Engine::PixelImage> image;
        GLuint texture = 0;
    };
    const GlApi& _gl;
    std::unordered_map<const Engine::PixelImage*, Slot> _entries;
};

}  // namespace Desktop
