#pragma once

#include <glm/glm.hpp>

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Project {

// The game camera: behind the goal row and high above it, looking up the board (+z) tilted
// down, so the whole board of either played pattern fits a portrait 9:16 screen with room for
// the bullet counter above it and the gun below.
inline constexpr glm::vec3 GAME_CAMERA_POSITION{9.96f, 25.5f, -5.5f};
inline constexpr float GAME_CAMERA_PITCH = 60.0f;
inline constexpr float GAME_CAMERA_FIELD_OF_VIEW = 50.0f;
// The water surface, under the tiles and above where sunk tiles come to rest.
inline constexpr float WATER_HEIGHT = -0.3f;

// The scene "Ingame": its root "Ingame" with the in-game scene at the world origin, the ground
// for the board, the water, the game camera with the gun and the stage-clear effect, the light,
// the path-finding instance with its local avoidance, the effect pool and the UI canvas.
void BuildIngameScene(Engine::Runtime& runtime, Engine::Scene& scene);

}  // namespace Project
