#pragma once

#include <cstdint>

namespace Kiln {

// What one tracked finger did this frame.
enum class TouchState : std::int32_t {
    None = 0,  // no finger on the screen, or the state was reset
    Down = 1,  // touched down this frame
    Hold = 2,  // stays on the screen, moving or not
    Up = 3,    // left the screen (or was cancelled) this frame
};

const char* TouchStateName(TouchState state);

}  // namespace Kiln
