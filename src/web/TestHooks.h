#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace Web {

// The screen point (drawable pixels, top-left origin) where the centre of board cell (x, y)
// shows through the match's game camera, as the runner's tap-tile aims; none without a match.
std::optional<glm::vec2> TileScreenPoint(int x, int y);
// The screen point (drawable pixels) at the centre of the match's button `name` (the runner's
// tap-button names) while it shows; none otherwise, or without a match.
std::optional<glm::vec2> ButtonScreenPoint(std::string_view name);

}  // namespace Web
