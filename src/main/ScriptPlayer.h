#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "main/RunnerScript.h"

namespace Engine {
class HeadlessPlatform;
class Runtime;
}  // namespace Engine

namespace Glassfall {

// Where a script's input goes: the platform queues it for the next frame, whichever platform
// runs. Screenshots are taken by runs that render; elsewhere the line does nothing.
struct ScriptHooks {
    std::function<void(const Engine::InputEvent&)> queueInput;
    std::function<void(bool paused)> queuePause;
    std::function<void(const std::string& name)> screenshot;
};

// Plays a runner script against a runtime, one stretch of commands between frames.
class ScriptPlayer {
public:
    enum class Status { Blocked, Finished, Quit };

    ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime, ScriptHooks hooks);
    ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime,
                 Engine::HeadlessPlatform& platform);

    // Runs commands until one has to wait for later frames, the script ends, or it quits.
    Status Advance();
    // Tells the player that the runner stepped `seconds`: a game frame when `ran`, else a turn
    // of the loop while the app was paused.
    void AfterFrame(bool ran, double seconds);
    // Every trace event passes through here, so wait-event sees what the frame emitted.
    void Observe(const nlohmann::ordered_json& event);
    bool IsFinished() const;

private:
    // Failed: a line could not run; the run is ending with a failure and nothing more runs.
    enum class Block { None, Frames, Seconds, Event, Failed };
    bool BlockIsOver() const;
    double Clock() const;
    void EndBlock();
    void QueueTouch(int kind, float x, float y, int finger = 0);
    void StartTap(glm::vec2 point);
    // The screen point of a board cell's centre through the match's game camera; none (with
    // the reason logged) when no match is loaded or the cell is behind the camera.
    std::optional<glm::vec2> TileScreenPoint(const ScriptCommand& command) const;
    // The centre of a named button of the match's UI; none (with the reason logged) when no
    // match is loaded, the name is unknown or the button does not show.
    std::optional<glm::vec2> ButtonScreenPoint(const ScriptCommand& command) const;

    const RunnerScript& _script;
    Engine::Runtime& _runtime;
    ScriptHooks _hooks;
    std::size_t _next = 0;
    Block _block = Block::None;
    const ScriptCommand* _blocking = nullptr;
    long long _framesLeft = 0;
    double _until = 0.0;
    // Waits count the app's unscaled time, which stands still while the app is paused; the
    // runner's clock goes on meanwhile, so a script can wait out a pause.
    double _pausedSeconds = 0.0;
    bool _eventSeen = false;
    // For each wait-seen line, whether a matching event has come at any time so far.
    std::vector<bool> _seenSinceStart;
    std::vector<std::size_t> _seenLines;  // the wait-seen lines of the script
    // A tap's finger lifts at the start of the next stretch, so a wait right after the tap
    // already sees what the tap's first frame emits.
    std::optional<glm::vec2> _pendingTapUp;
    bool _tapUpQueued = false;  // the lift goes out in the coming frame
};

}  // namespace Glassfall
