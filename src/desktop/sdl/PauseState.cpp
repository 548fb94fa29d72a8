/*
 * Folds one poll's actions into two independent pause flags and reports whether either still holds
 * the app.
 */
#include "desktop/sdl/PauseState.h"

namespace Desktop {

PauseState::Outcome PauseState::Take(const SdlEventTranslator::Actions& actions) {
    Outcome outcome;
    // With Esc in the same poll the toggle already resumes, so the touches are kept.
    const bool resumeByTap = _byPlayer && actions.pressed && !actions.togglePause;
    if (actions.togglePause || resumeByTap) {
        _byPlayer = !_byPlayer;
        outcome.changed = true;
    }
    if (actions.pause) {
        _bySystem = *actions.pause;
        outcome.changed = true;
    }
    outcome.dropInput = resumeByTap;
    outcome.paused = _byPlayer || _bySystem;
    return outcome;
}

}  // namespace Desktop
