/*
 * Uploads UI images as RGBA textures on first request and hands back the same texture name while
 * the image lives. Entries are keyed by the image's address, and a weak pointer in each tells a
 * live image from one that is gone. Get replaces a stale entry it meets, Collect sweeps out the
 * others, and Release empties the map.
 */
#include "desktop/gl/GlTextureCache.h"

#include "engine/ui/PixelImage.h"

namespace Desktop {

GlTextureCache::~GlTextureCache() {
    Release();
}

void GlTextureCache::Release() {
    for (auto& [key, slot] : _entries) {
        _gl.DeleteTextures(1, &slot.texture);
    }
    _entries.clear();
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Engine::PixelImage>& image) {
    if (image == nullptr || !image->IsValid()) {
        return 0;
    }
    auto it = _entries.find(image.get());
    if (it != _entries.end()) {
        if (!it->second.image.expired()) {
            return it->second.texture;
        }
        // A new image where a dead one was: its pixels differ.
        _gl.DeleteTextures(1, &it->second.texture);
        // emplace below leaves an existing key alone, so the stale entry has to go first.
        _entries.erase(it);
    }
    Slot slot;
    slot.image = image;
    _gl.GenTextures(1, &slot.texture);
    _gl.BindTexture(GL_TEXTURE_2D, slot.texture);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top-down, so v = 0 is the image's top row, as the UI's uv rectangles expect.
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, image->pixels.data());
    // Only level 0 is uploaded; GL's default minifying filter wants mipmaps and would leave the
    // texture incomplete.
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLuint texture = slot.texture;
    _entries.emplace(image.get(), std::move(slot));
    return texture;
}

void GlTextureCache::Collect() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.image.expired()) {
            _gl.DeleteTextures(1, &it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Desktop
