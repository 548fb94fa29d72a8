/*
 * Lights one dot at a time, taking its index from the unscaled clock on each update.
 */
#include "game/authoring/LoadingSpinner.h"

#include <cmath>

#include "engine/Runtime.h"
#include "engine/ui/UiImage.h"

namespace Project {

void LoadingSpinner::AddDot(Engine::UiImage* dot) {
    _dots.emplace_back(dot);
}

void LoadingSpinner::Update() {
    if (_dots.empty()) {
        return;
    }
    const double steps = GetRuntime().GetTime().UnscaledTime() / STEP_SECONDS;
    // At 1.3 s there are 5.2 steps; with three dots fmod leaves 2.2, so dot 2 is lit.
    _litDot = static_cast<int>(std::fmod(steps, static_cast<double>(_dots.size())));
    for (std::size_t i = 0; i < _dots.size(); ++i) {
        if (Engine::UiImage* dot = _dots[i].Get()) {
            dot->color.a = static_cast<int>(i) == _litDot ? 1.0f : DIM_ALPHA;
        }
    }
}

}  // namespace Project
