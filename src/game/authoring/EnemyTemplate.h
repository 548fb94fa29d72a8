#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

inline constexpr const char* ENEMY_TEMPLATE_PATH = "Ingame/Enemies/Enemy";

// How far apart the path followers keep the enemies: a little under half the spacing of five
// units on their spawn ring, so a freshly spawned group starts clear of each other.
inline constexpr float ENEMY_AGENT_RADIUS = 0.14f;

// Registers the enemy template: a small round figure (body, head with eyes, arms and legs)
// whose animator plays "Idle" by default and answers the triggers "ButtonPress" (walk),
// "Idle", "Win" (hops with its arms up) and "Lose" (flails while it sinks); the Enemy with its
// path follower and destination setter on the root, and a collider so a tap on it shoots
// nothing.
void RegisterEnemyTemplate(Engine::Runtime& runtime);

}  // namespace Project
