#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Resources.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/PixelImage.h"

namespace Engine {

// A region of a PixelImage in whole pixels, top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A picture for the UI: a shared image and, for atlases, the part of it that is this sprite.
// Immutable once made, so one sprite can sit in many images and in the resource cache at once.
class Sprite {
public:
    Sprite() = default;
    // A sub-rectangle reaching outside the image is clipped to it (with a warning); an image
    // whose byte count does not match its size is dropped (with a warning), leaving a sprite
    // that draws as a plain colour.
    Sprite(std::string name, std::shared_ptr<const PixelImage> image,
           std::optional<PixelRect> subRect = std::nullopt);

    const std::string& Name() const { return _name; }
    const std::shared_ptr<const PixelImage>& Image() const { return _image; }
    bool HasPixels() const { return _image != nullptr; }
    const std::optional<PixelRect>& SubRect() const { return _subRect; }
    // The sub-rectangle, or the whole image; empty without an image.
    PixelRect Rect() const;
    glm::ivec2 Size() const;
    // Rect() as fractions of the image, top-left origin; the whole unit square without an image.
    FloatRect UvRect() const;

private:
    std::string _name;
    std::shared_ptr<const PixelImage> _image;
    std::optional<PixelRect> _subRect;
};

// Sprites come from code for now (Resources::Store, which Load finds in its cache); reading image
// files is a later addition, so a path that was never stored loads nothing.
template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(Resources& resources, const std::string& path);
};

}  // namespace Engine
