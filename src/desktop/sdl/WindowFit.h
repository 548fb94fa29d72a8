#pragma once

#include <glm/glm.hpp>

namespace Desktop {

// The size to open a window at: `wanted` (points), or, when it would take more than a share of
// the display's usable area (points) that leaves room for the title bar and the frame, shrunk to
// that share with its shape kept. An unknown area (zero or less) leaves the size as it is.
glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable);

}  // namespace Desktop
