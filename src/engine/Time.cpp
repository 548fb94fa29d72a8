/*
 * Bounds raw frame durations and adds them to a scaled and an unscaled clock.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

double Time::ClampFrameDelta(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0.0) {
        return 0.0;
    }
    return std::min(realDelta, MAX_DELTA_TIME);
}

int Time::SubStepsOf(double frameDelta) {
    // A 0.02 s frame gives ceil(1.2 - 0.25) = 1 step; 1/30 s gives 2.
    const double steps = std::ceil(ClampFrameDelta(frameDelta) / MAX_SUB_STEP - SUB_STEP_SLACK);
    return steps < 1.0 ? 1 : static_cast<int>(steps);
}

void Time::BeginFrame(double realDelta) {
    _unscaledDeltaTime = ClampFrameDelta(realDelta);
    // Scaled after the clamp, so a scale above 1 can exceed MAX_DELTA_TIME.
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _unscaledTime += _unscaledDeltaTime;
    _time += _deltaTime;
    ++_frameCount;
}

}  // namespace Engine
