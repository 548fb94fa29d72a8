#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

#include "main/RunnerScript.h"

namespace Engine {
class HeadlessPlatform;
class Runtime;
}  // namespace Engine

namespace Glassfall {

// Plays a runner script against a headless runtime, one stretch of commands between frames.
class ScriptPlayer {
public:
    enum class Status { Blocked, Finished, Quit };

    ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime,
                 Engine::HeadlessPlatform& platform);

    // Runs commands until one has to wait for later frames, the script ends, or it quits.
    Status Advance();
    // Tells the player that a frame has been stepped.
    void AfterFrame();
    // Every trace event passes through here, so wait-event sees what the frame emitted.
    void Observe(const nlohmann::ordered_json& event);
    bool IsFinished() const;

private:
    enum class Block { None, Frames, Seconds, Event };
    bool BlockIsOver() const;
    void EndBlock();
    void QueueTouch(int kind, float x, float y);

    const RunnerScript& _script;
    Engine::Runtime& _runtime;
    Engine::HeadlessPlatform& _platform;
    std::size_t _next = 0;
    Block _block = Block::None;
    const ScriptCommand* _blocking = nullptr;
    long long _framesLeft = 0;
    double _until = 0.0;
    bool _eventSeen = false;
    // A tap's finger lifts at the start of the next stretch, so a wait right after the tap
    // already sees what the tap's first frame emits.
    const ScriptCommand* _pendingTapUp = nullptr;
    bool _tapUpQueued = false;  // the lift goes out in the coming frame
};

}  // namespace Glassfall
