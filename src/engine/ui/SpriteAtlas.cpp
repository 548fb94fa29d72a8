/*
 * Cuts named sprites out of one image and keeps them in a map; the sprites share the image
 * pointer, so no pixels are copied.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/Log.h"

namespace Engine {

SpriteAtlas::SpriteAtlas(std::shared_ptr<const PixelImage> image) : _image(std::move(image)) {}

std::shared_ptr<Sprite> SpriteAtlas::Add(const std::string& name, PixelRect rect) {
    if (_sprites.contains(name)) {
        LogWarning("Sprite atlas: '{}' was added twice; the later region wins", name);
    }
    auto sprite = std::make_shared<Sprite>(name, _image, rect);
    // Replacing an entry drops only the atlas's reference: holders of the earlier sprite keep it
    // with its old region.
    _sprites[name] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    if (auto it = _sprites.find(name); it != _sprites.end()) {
        return it->second;
    }
    LogWarning("Sprite atlas has no sprite '{}'", name);
    return nullptr;
}

// The map iterates by key, so names come out sorted, not in the order added.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    names.reserve(_sprites.size());
    for (const auto& [name, sprite] : _sprites) {
        names.push_back(name);
    }
    return names;
}

std::shared_ptr<SpriteAtlas> AssetLoader<SpriteAtlas>::Load(Resources&, const std::string&) {
    return nullptr;
}

}  // namespace Engine
