#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

inline constexpr const char* GOAL_MARKER_TEMPLATE_PATH = "Ingame/Tiles/GoalMarker";

// Registers the mark every goal cell carries over its hidden floor: a glowing hexagon with a
// small pennant on a post, so the player sees where the enemies are heading. It has no collider,
// so a tap still reaches the goal tile under it (and is refused there).
void RegisterGoalMarkerTemplate(Engine::Runtime& runtime);

}  // namespace Project
