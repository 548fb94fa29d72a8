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

// What a tap on the centre of cell (x, y) would do now, as the match answers it: "none" when it
// shoots that tile, "anotherTile" when it would shoot a different one, else the reason a refused
// tap carries in the trace ("reload", "goal", "stepped", ...); null without a match.
const char* TileShotRefusal(int x, int y);

}  // namespace Web
