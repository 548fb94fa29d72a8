#include "desktop/sdl/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace Desktop {

namespace {

// The share of the usable area a window may take: the usable area leaves out panels and docks
// but not the window manager's title bar and frame, which come on top of the window's size.
constexpr double USABLE_SHARE = 0.92;
// A window smaller than this is of no use to anyone, whatever the display says.
constexpr int MIN_SIDE = 16;

}  // namespace

glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable) {
    if (wanted.x <= 0 || wanted.y <= 0 || usable.x <= 0 || usable.y <= 0) {
        return wanted;
    }
    const glm::dvec2 room = USABLE_SHARE * glm::dvec2(usable) / glm::dvec2(wanted);
    const double scale = std::min(room.x, room.y);
    if (scale >= 1.0) {
        return wanted;
    }
    const glm::dvec2 shrunk = glm::floor(glm::dvec2(wanted) * scale);
    return glm::max(glm::ivec2(shrunk), glm::ivec2(MIN_SIDE));
}

}  // namespace Desktop
