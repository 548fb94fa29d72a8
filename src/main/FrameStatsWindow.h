#pragma once

#include <algorithm>

#include "engine/Trace.h"

namespace Glassfall {

// GLASSFALL_FRAME_STATS=1 in the environment: a `frameStats` trace event after the first frame
// (it carries the shader builds, and marks when the first picture was shown) and then every
// FRAME_STATS_WINDOW frames. A frame's cost is its step (update, render, present), not the wait
// that paces the window; the numbers in docs/performance.md come from here.
inline constexpr int FRAME_STATS_WINDOW = 60;

class FrameStatsWindow {
public:
    void Add(double seconds, int drawCalls) {
        ++_frames;
        _seconds += seconds;
        _maxSeconds = std::max(_maxSeconds, seconds);
        _drawCalls += drawCalls;
        _maxDrawCalls = std::max(_maxDrawCalls, drawCalls);
    }
    int Frames() const { return _frames; }
    void EmitAndReset(Engine::Trace& trace) {
        const double frames = static_cast<double>(_frames);
        trace.Emit("frameStats", {{"frames", _frames},
                                  {"meanMs", _seconds * 1000.0 / frames},
                                  {"maxMs", _maxSeconds * 1000.0},
                                  {"meanDrawCalls", static_cast<double>(_drawCalls) / frames},
                                  {"maxDrawCalls", _maxDrawCalls}});
        *this = {};
    }

private:
    int _frames = 0;
    double _seconds = 0.0;
    double _maxSeconds = 0.0;
    long long _drawCalls = 0;
    int _maxDrawCalls = 0;
};

}  // namespace Glassfall
