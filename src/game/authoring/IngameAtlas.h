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
inline constexpr const char* SPRITE_REFUSED_CROSS = "RefusedCross";

// The in-game UI's icons, drawn in code into one image: a loaded bullet, an empty bullet slot,
// the aiming ring and the cross over it when a tap is refused.
std::shared_ptr<Engine::SpriteAtlas> MakeIngameSpriteAtlas();

}  // namespace Project
