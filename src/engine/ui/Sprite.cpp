/*
 * Checks a sprite's image and region once, in the constructor, so the getters need to test only
 * for a null image. Without an image no region is stored, and Rect is empty while UvRect stays the
 * unit square.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/Log.h"

namespace Engine {

Sprite::Sprite(std::string name, std::shared_ptr<const PixelImage> image,
               std::optional<PixelRect> subRect)
    : _name(std::move(name)), _image(std::move(image)) {
    if (_image != nullptr && !_image->IsValid()) {
        LogWarning("Sprite '{}': the image is {}x{} but holds {} bytes; drawn without pixels",
                   _name, _image->width, _image->height, _image->pixels.size());
        _image.reset();
    }
    if (!subRect || _image == nullptr) {
        return;
    }
    const PixelRect wanted = *subRect;
    const int x0 = std::clamp(wanted.x, 0, _image->width);
    const int y0 = std::clamp(wanted.y, 0, _image->height);
    // The far corner is clamped no lower than the near one, so a negative width becomes 0 instead
    // of a reversed region. In a 64 pixel wide image, x 48 with width 32 gives x0 48, x1 64 and a
    // clipped width of 16.
    const int x1 = std::clamp(wanted.x + wanted.width, x0, _image->width);
    const int y1 = std::clamp(wanted.y + wanted.height, y0, _image->height);
    const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
    if (clipped != wanted) {
        LogWarning("Sprite '{}': region {},{} {}x{} reaches outside the {}x{} image; clipped",
                   _name, wanted.x, wanted.y, wanted.width, wanted.height, _image->width,
                   _image->height);
    }
    _subRect = clipped;
}

PixelRect Sprite::Rect() const {
    if (_image == nullptr) {
        return {};
    }
    return _subRect.value_or(PixelRect{0, 0, _image->width, _image->height});
}

glm::ivec2 Sprite::Size() const {
    const PixelRect rect = Rect();
    return {rect.width, rect.height};
}

FloatRect Sprite::UvRect() const {
    if (_image == nullptr) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const PixelRect rect = Rect();
    // The image passed IsValid in the constructor, so neither divisor is zero; x 32 in a width of
    // 64 gives 0.5.
    const float w = static_cast<float>(_image->width);
    const float h = static_cast<float>(_image->height);
    return {static_cast<float>(rect.x) / w, static_cast<float>(rect.y) / h,
            static_cast<float>(rect.width) / w, static_cast<float>(rect.height) / h};
}

std::shared_ptr<Sprite> AssetLoader<Sprite>::Load(Resources&, const std::string&) {
    return nullptr;
}

}  // namespace Engine
