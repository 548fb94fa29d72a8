#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

namespace Kiln {

// Remembers what an atlas answered for each sprite name, misses included, so each name is
// looked up (and a missing one warned about) once.
class SpriteCache {
public:
    explicit SpriteCache(std::shared_ptr<const Engine::SpriteAtlas> spriteAtlas);

    // None when the atlas has no sprite of that name (or there is no atlas).
    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& spriteName);

private:
    std::shared_ptr<const Engine::SpriteAtlas> _spriteAtlas;
    std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>> _spriteDic;
};

}  // namespace Kiln
