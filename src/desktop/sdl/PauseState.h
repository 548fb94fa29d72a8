#pragma once

#include "desktop/sdl/SdlEventTranslator.h"

namespace Desktop {

// Who has paused the desktop app: the player (Esc) or the window system (focus lost, minimised).
// The app runs only while neither has. The player's pause ends with Esc again or with a tap,
// and that tap only resumes; coming back to the window never ends it.
class PauseState {
public:
    struct Outcome {
        bool changed = false;    // the app's pause may have changed: tell the runtime
        bool paused = false;     // whether the app should be paused now
        bool dropInput = false;  // the poll's touches were the tap that resumed
    };

    Outcome Take(const SdlEventTranslator::Actions& actions);

    bool IsPausedByPlayer() const { return _byPlayer; }
    bool IsPausedBySystem() const { return _bySystem; }

private:
    bool _byPlayer = false;
    bool _bySystem = false;
};

}  // namespace Desktop
