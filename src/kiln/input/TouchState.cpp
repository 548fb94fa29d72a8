/*
 * Maps each touch state to a fixed string that callers need not free.
 */
#include "kiln/input/TouchState.h"

namespace Kiln {

const char* TouchStateName(TouchState state) {
    switch (state) {
        case TouchState::None:
            return "None";
        case TouchState::Down:
            return "Down";
        case TouchState::Hold:
            return "Hold";
        case TouchState::Up:
            return "Up";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "?";
}

}  // namespace Kiln
