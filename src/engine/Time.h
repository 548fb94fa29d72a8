#pragma once

#include <cstdint>

namespace Engine {

// Frame clock. Delta times are capped so that one stalled frame (a 2 s hitch, a debugger stop)
// advances the game by at most MAX_DELTA_TIME instead of teleporting everything.
class Time {
public:
    static constexpr double MAX_DELTA_TIME = 1.0 / 3.0;
    // The game's pace must not depend on the frame rate: a frame longer than this (by more than
    // SUB_STEP_SLACK of it) runs as equal sub-steps of at most this long, so a slow device plays
    // the same match as a fast one. A frame of up to 1/60 s is one step, as it always was.
    static constexpr double MAX_SUB_STEP = 1.0 / 60.0;
    static constexpr double SUB_STEP_SLACK = 0.25;

    // `realDelta` made a usable frame step: from 0 (not a number, negative) to MAX_DELTA_TIME.
    static double ClampFrameDelta(double realDelta);
    // How many equal sub-steps a frame of `frameDelta` seconds (clamped) runs as: at least 1.
    static int SubStepsOf(double frameDelta);

    // Starts a new game frame (one sub-step) that lasted `realDelta` seconds of wall or virtual
    // time, clamped by ClampFrameDelta.
    void BeginFrame(double realDelta);

    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    // The last frame's unscaled step at full precision, as BeginFrame took it.
    double UnscaledDeltaSeconds() const { return _unscaledDeltaTime; }
    double TimeSinceStart() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    float TimeScale() const { return _timeScale; }
    // A negative scale is meaningless; it is clamped to 0.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    std::int64_t FrameCount() const { return _frameCount; }

private:
    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    float _timeScale = 1.0f;
    std::int64_t _frameCount = 0;
};

}  // namespace Engine
