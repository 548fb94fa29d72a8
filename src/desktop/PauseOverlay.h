#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiDrawList.h"

namespace Desktop {

inline constexpr const char* PAUSED_TEXT = "Paused";
inline constexpr const char* RESUME_HINT_TEXT = "Tap or press Esc to resume";

// What the window shows over the frozen game while the player has paused it: the screen dimmed,
// "Paused" and how to go on, sized like the game's own UI (its 9:16 area fitted to the screen).
Engine::UiDrawList BuildPauseOverlay(glm::ivec2 screen);

}  // namespace Desktop
