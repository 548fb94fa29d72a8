/*
 * Advances a scaled and an unscaled clock by one capped step per frame.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Time::BeginFrame(double realDelta) {
    // A NaN added once would stay in both sums for good.
    if (!std::isfinite(realDelta) || realDelta < 0.0) {
        realDelta = 0.0;
    }
    _unscaledDeltaTime = std::min(realDelta, MAX_DELTA_TIME);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _unscaledTime += _unscaledDeltaTime;
    _time += _deltaTime;
    ++_frameCount;
}

}  // namespace Engine
