/*
 * Plays a parsed script against a running app, in the gaps between its frames. On each turn of the
 * loop Advance goes first and runs commands until one sets a block; the turn's events then go to
 * Observe, and AfterFrame counts the turn so that the next Advance can find the block over.
 * Touches and pauses leave through the hooks. A tap is spread over two calls of Advance, with the
 * finger down in one and up in the next. The script is held by reference and must outlive the
 * player.
 */
#include "main/ScriptPlayer.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"
#include "game/views/IngameView.h"
#include "kiln/scenemanagement/SceneManager.h"

namespace Glassfall {

namespace {
// Scripted seconds are compared with a clock that sums frame steps; forgive the rounding.
constexpr double TIME_EPSILON = 1e-9;
// The run's exit status when a script line cannot run (the runner's EXIT_FAILURE_RUN).
constexpr int SCRIPT_FAILURE_EXIT_CODE = 1;
}  // namespace

// `_seenSinceStart` has one flag for every command, indexed by its place in the script, and
// `_seenLines` lists the places that matter, so Observe need not walk the whole script for each
// event.
ScriptPlayer::ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime, ScriptHooks hooks)
    : _script(script),
      _runtime(runtime),
      _hooks(std::move(hooks)),
      _seenSinceStart(script.Commands().size(), false) {
    for (std::size_t i = 0; i < script.Commands().size(); ++i) {
        if (script.Commands()[i].kind == ScriptCommand::Kind::WaitSeen) {
            _seenLines.push_back(i);
        }
    }
}

// The lambdas keep a reference to the platform, so it must outlive the player. The screenshot hook
// stays empty here, which Advance has to test for.
ScriptPlayer::ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime,
                           Engine::HeadlessPlatform& platform)
    : ScriptPlayer(
          script, runtime,
          ScriptHooks{[&platform](const Engine::InputEvent& e) { platform.QueueInput(e); },
                      [&platform](bool paused) { platform.QueuePause(paused); }, nullptr}) {}

// All three parts are needed: after a tap on the last line `_next` is already at the end while the
// finger is still down. A last wait that has run out also counts as unfinished until Advance
// clears its block, and a failed script never finishes.
bool ScriptPlayer::IsFinished() const {
    return _block == Block::None && !_pendingTapUp && _next >= _script.Commands().size();
}

void ScriptPlayer::QueueTouch(int kind, float x, float y, int finger) {
    Engine::InputEvent event;
    event.kind = static_cast<Engine::InputEvent::Kind>(kind);
    event.id = finger;
    event.position = {x, y};
    _hooks.queueInput(event);
}

bool ScriptPlayer::BlockIsOver() const {
    switch (_block) {
        case Block::None:
            return true;
        case Block::Frames:
            // A wait of 0 frames is over as soon as it is tested, so it lets no frame pass.
            return _framesLeft <= 0;
        case Block::Seconds:
            // Ten steps of 0.1 sum to 0.9999999999999999 in doubles, so a bare comparison with 1.0
            // would wait for an eleventh frame.
            return Clock() + TIME_EPSILON >= _until;
        case Block::Event:
            return _eventSeen;
        case Block::Failed:
            // Never over, so every later Advance stops at this block and the lines after the
            // failed one do not run.
            return false;
    }
    return true;
}

void ScriptPlayer::StartTap(glm::vec2 point) {
    // Down in the coming frame, up in the one after.
    QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchDown), point.x, point.y);
    // There is room for one waiting lift only. Advance holds back any touch command while this is
    // set, so an earlier lift is not overwritten.
    _pendingTapUp = point;
}

std::optional<glm::vec2> ScriptPlayer::TileScreenPoint(const ScriptCommand& command) const {
    Kiln::SceneManagement::SceneManager* manager =
        Kiln::SceneManagement::SceneManager::BaseInstance();
    // The cast gives null when the current scene is not a match, so no manager, no match and no
    // camera all end in the one test below.
    auto* match = manager != nullptr
                      ? dynamic_cast<Project::IngameScene*>(manager->CurrentPrimaryScene())
                      : nullptr;
    const Engine::Camera* camera = match != nullptr ? match->GameCamera() : nullptr;
    if (camera == nullptr) {
        Engine::LogError("Script line {}: tap-tile {} {} needs a match, and none is loaded",
                         command.line, command.tileX, command.tileY);
        return std::nullopt;
    }
    glm::vec3 world = Project::IngameRule::CalcTilePosition(command.tileX, command.tileY);
    if (const Engine::SceneObject* ground = match->Ground()) {
        // The tile position is taken as local to the ground object, so a ground that is moved,
        // turned or scaled still gets the tap on the right cell. Without a ground it is used as it
        // is.
        world = ground->GetTransform().TransformPoint(world);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // Written as a negation so that a depth that is not a number is refused as well.
    if (!(screen.z > 0.0f)) {
        Engine::LogError("Script line {}: tile ({}, {}) is behind the game camera", command.line,
                         command.tileX, command.tileY);
        return std::nullopt;
    }
    return glm::vec2(screen.x, screen.y);
}

std::optional<glm::vec2> ScriptPlayer::ButtonScreenPoint(const ScriptCommand& command) const {
    Kiln::SceneManagement::SceneManager* manager =
        Kiln::SceneManagement::SceneManager::BaseInstance();
    auto* match = manager != nullptr
                      ? dynamic_cast<Project::IngameScene*>(manager->CurrentPrimaryScene())
                      : nullptr;
    const Project::IngameView* view = match != nullptr ? match->GetIngameView() : nullptr;
    if (view == nullptr) {
        Engine::LogError("Script line {}: tap-button {} needs a match, and none is loaded",
                         command.line, command.eventName);
        return std::nullopt;
    }
    const Engine::UiButton* button = view->ButtonNamed(command.eventName);
    if (button == nullptr) {
        Engine::LogError(
            "Script line {}: there is no button '{}' (start, sound, vibration, boards, daily, "
            "board N, back, continue, share)",
            command.line, command.eventName);
        return std::nullopt;
    }
    const auto* rect = button->Object().GetComponent<Engine::UiRect>();
    // A button that exists but cannot be pressed now is a failure, not a tap without effect;
    // otherwise the script would go on and perhaps hang in a later wait.
    if (!button->IsInteractable() || rect == nullptr) {
        Engine::LogError("Script line {}: the button '{}' does not show now", command.line,
                         command.eventName);
        return std::nullopt;
    }
    return rect->ScreenRect().Center();
}

void ScriptPlayer::EndBlock() {
    _block = Block::None;
    _blocking = nullptr;
}

ScriptPlayer::Status ScriptPlayer::Advance() {
    using Kind = ScriptCommand::Kind;
    // The lift comes before the block is tested, so a wait that follows the tap cannot keep the
    // finger down. It uses the point of the touch down, even if the tile or button has moved
    // since.
    if (_pendingTapUp) {
        QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchUp), _pendingTapUp->x,
                   _pendingTapUp->y);
        _pendingTapUp.reset();
        _tapUpQueued = true;
    }
    for (;;) {
        if (_block != Block::None) {
            if (!BlockIsOver()) {
                return Status::Blocked;
            }
            EndBlock();
        }
        if (_next >= _script.Commands().size()) {
            return Status::Finished;
        }
        const ScriptCommand& command = _script.Commands()[_next];
        const bool isInput = command.kind == Kind::Down || command.kind == Kind::Move ||
                             command.kind == Kind::Up || command.kind == Kind::Tap ||
                             command.kind == Kind::TapTile || command.kind == Kind::TapButton;
        // `_next` has not moved yet, so the same command is tried again after a frame. With two
        // taps in a row, the first call sends the first down, the second call sends its up, and
        // the third call sends the second down.
        if (isInput && (_pendingTapUp || _tapUpQueued)) {
            // The last tap's finger is still down, or lifts in the coming frame: touch again
            // once it is up.
            _block = Block::Frames;
            _framesLeft = 1;
            return Status::Blocked;
        }
        // Moved on before the switch, so inside it this command's index is `_next - 1`.
        ++_next;
        switch (command.kind) {
            case Kind::WaitFrames:
                _block = Block::Frames;
                _framesLeft = command.frames;
                break;
            case Kind::WaitSeconds:
                _block = Block::Seconds;
                _until = Clock() + command.seconds;
                break;
            case Kind::WaitEvent:
                _block = Block::Event;
                // Cleared here, so an event from before this line does not count.
                _eventSeen = false;
                break;
            case Kind::WaitSeen:
                _block = Block::Event;
                // An event seen earlier ends the wait at once, without a frame in between.
                _eventSeen = _seenSinceStart[_next - 1];
                break;
            case Kind::Down:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchDown), command.x,
                           command.y, command.finger);
                break;
            case Kind::Move:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchMove), command.x,
                           command.y, command.finger);
                break;
            case Kind::Up:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchUp), command.x,
                           command.y, command.finger);
                break;
            case Kind::Tap:
                StartTap({command.x, command.y});
                break;
            case Kind::TapTile:
                // Aimed when the line runs, through the camera as it stands then.
                if (const auto point = TileScreenPoint(command)) {
                    StartTap(*point);
                } else {
                    // Quit only asks the app to end, so the block is what keeps the loop from
                    // going on to the next command.
                    _runtime.GetApplication().Quit(SCRIPT_FAILURE_EXIT_CODE);
                    _block = Block::Failed;
                }
                break;
            case Kind::TapButton:
                if (const auto point = ButtonScreenPoint(command)) {
                    StartTap(*point);
                } else {
                    _runtime.GetApplication().Quit(SCRIPT_FAILURE_EXIT_CODE);
                    _block = Block::Failed;
                }
                break;
            case Kind::Pause:
                // Does not block: the commands that follow run in the same stretch, before the app
                // has taken the pause.
                _hooks.queuePause(true);
                break;
            case Kind::Resume:
                _hooks.queuePause(false);
                break;
            case Kind::Screenshot:
                // Calling an empty std::function would throw.
                if (_hooks.screenshot) {
                    _hooks.screenshot(command.eventName);
                }
                break;
            case Kind::Quit:
                // Nothing remembers the quit, so the caller must stop here: another Advance would
                // run the lines after it.
                return Status::Quit;
        }
        if (_block != Block::None) {
            // Points into the script's own list, which does not change while it plays. Observe
            // reads the event name and fields through it.
            _blocking = &command;
        }
    }
}

double ScriptPlayer::Clock() const {
    return _runtime.GetTime().UnscaledTime() + _pausedSeconds;
}

void ScriptPlayer::AfterFrame(bool ran, double seconds) {
    if (!ran) {
        // Capped like a frame, so a wait lasts as many loop turns paused as running.
        _pausedSeconds += std::clamp(seconds, 0.0, Engine::Time::MAX_DELTA_TIME);
    }
    _tapUpQueued = false;  // the platform has taken it (a paused app drops it)
    // Turns of the loop while the app is paused count as frames too, so a frame wait between pause
    // and resume still ends.
    if (_block == Block::Frames) {
        --_framesLeft;
    }
}

void ScriptPlayer::Observe(const nlohmann::ordered_json& event) {
    // Runs whatever the player is waiting for, since a wait-seen line may be reached long after
    // its event. Once set, a flag stays set.
    for (const std::size_t line : _seenLines) {
        if (!_seenSinceStart[line] && EventMatches(event, _script.Commands()[line])) {
            _seenSinceStart[line] = true;
        }
    }
    // Kept until the next event wait begins, so later events of the same frame cannot undo a
    // match.
    if (_block == Block::Event && !_eventSeen && EventMatches(event, *_blocking)) {
        _eventSeen = true;
    }
}

}  // namespace Glassfall
