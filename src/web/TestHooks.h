#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace Web {

// The screen point (drawable pixels, top-left origin) where the centre of board cell (x, y)
// shows through the match's game camera, as the runner's tap-tile aims; none without a match.
std::optional<glm::vec2> TileScreenPoint(int x, int y);

}  // namespace Web
