#pragma once

#include <memory>

namespace Engine {
class SpriteAtlas;
}

namespace Project {

inline constexpr const char* INGAME_SPRITE_ATLAS_PATH = "Ingame/UI/IngameAtlas";
inline constexpr const char* SPRITE_BULLET_ON = "BulletOn";
inline constexpr const char* SPRITE_BULLET_SLOT = "BulletSlot";
inline constexpr const char* SPRITE_TARGET_MARKER = "TargetMarker";

// The in-game UI's icons, drawn in code into one image: a loaded bullet, an empty bullet slot
// and the aiming ring.
std::shared_ptr<Engine::SpriteAtlas> MakeIngameSpriteAtlas();

}  // namespace Project
