#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/ui/PixelImage.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// Named sprites cut from one shared image, so a screen's icons cost one texture.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::shared_ptr<const PixelImage> image);

    const std::shared_ptr<const PixelImage>& Image() const { return _image; }
    // Cuts `rect` out of the image under `name`; a name used before is replaced (with a warning).
    std::shared_ptr<Sprite> Add(const std::string& name, PixelRect rect);
    // None (and a warning) when no sprite has this name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    bool Has(const std::string& name) const { return _sprites.contains(name); }
    std::size_t Count() const { return _sprites.size(); }
    std::vector<std::string> Names() const;

private:
    std::shared_ptr<const PixelImage> _image;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
};

// Like sprites, atlases come from code (Resources::Store) until image files can be read.
template <>
struct AssetLoader<SpriteAtlas> {
    static std::shared_ptr<SpriteAtlas> Load(Resources& resources, const std::string& path);
};

}  // namespace Engine
