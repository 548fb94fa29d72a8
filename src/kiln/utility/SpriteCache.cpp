/*
 * Answers sprite requests from a map that is filled on first use and never trimmed or refreshed.
 */
#include "kiln/utility/SpriteCache.h"

#include "engine/Log.h"

namespace Kiln {

SpriteCache::SpriteCache(std::shared_ptr<const Engine::SpriteAtlas> spriteAtlas)
    : _spriteAtlas(std::move(spriteAtlas)) {
    if (_spriteAtlas == nullptr) {
        Engine::LogWarning("SpriteCache made without a sprite atlas; every sprite reads none");
    }
}

std::shared_ptr<Engine::Sprite> SpriteCache::GetSprite(const std::string& spriteName) {
    if (auto it = _spriteDic.find(spriteName); it != _spriteDic.end()) {
        return it->second;
    }
    std::shared_ptr<Engine::Sprite> sprite =
        _spriteAtlas != nullptr ? _spriteAtlas->GetSprite(spriteName) : nullptr;
    // The map shares ownership, so a found sprite lives at least as long as this cache, even if
    // callers drop theirs.
    _spriteDic.emplace(spriteName, sprite);
    return sprite;
}

}  // namespace Kiln
