#include "main/ScriptPlayer.h"

#include "engine/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace Glassfall {

namespace {
// Scripted seconds are compared with a clock that sums frame steps; forgive the rounding.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

ScriptPlayer::ScriptPlayer(const RunnerScript& script, Engine::Runtime& runtime,
                           Engine::HeadlessPlatform& platform)
    : _script(script), _runtime(runtime), _platform(platform) {}

bool ScriptPlayer::IsFinished() const {
    return _block == Block::None && _pendingTapUp == nullptr && _next >= _script.Commands().size();
}

void ScriptPlayer::QueueTouch(int kind, float x, float y) {
    Engine::InputEvent event;
    event.kind = static_cast<Engine::InputEvent::Kind>(kind);
    event.id = 0;
    event.position = {x, y};
    _platform.QueueInput(event);
}

bool ScriptPlayer::BlockIsOver() const {
    switch (_block) {
        case Block::None:
            return true;
        case Block::Frames:
            return _framesLeft <= 0;
        case Block::Seconds:
            return _runtime.GetTime().UnscaledTime() + TIME_EPSILON >= _until;
        case Block::Event:
            return _eventSeen;
    }
    return true;
}

void ScriptPlayer::EndBlock() {
    _block = Block::None;
    _blocking = nullptr;
}

ScriptPlayer::Status ScriptPlayer::Advance() {
    using Kind = ScriptCommand::Kind;
    if (_pendingTapUp != nullptr) {
        QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchUp), _pendingTapUp->x,
                   _pendingTapUp->y);
        _pendingTapUp = nullptr;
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
                             command.kind == Kind::Up || command.kind == Kind::Tap;
        if (isInput && (_pendingTapUp != nullptr || _tapUpQueued)) {
            // The last tap's finger is still down, or lifts in the coming frame: touch again
            // once it is up.
            _block = Block::Frames;
            _framesLeft = 1;
            return Status::Blocked;
        }
        ++_next;
        switch (command.kind) {
            case Kind::WaitFrames:
                _block = Block::Frames;
                _framesLeft = command.frames;
                break;
            case Kind::WaitSeconds:
                _block = Block::Seconds;
                _until = _runtime.GetTime().UnscaledTime() + command.seconds;
                break;
            case Kind::WaitEvent:
                _block = Block::Event;
                _eventSeen = false;
                break;
            case Kind::Down:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchDown), command.x,
                           command.y);
                break;
            case Kind::Move:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchMove), command.x,
                           command.y);
                break;
            case Kind::Up:
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchUp), command.x,
                           command.y);
                break;
            case Kind::Tap:
                // Down in the coming frame, up in the one after.
                QueueTouch(static_cast<int>(Engine::InputEvent::Kind::TouchDown), command.x,
                           command.y);
                _pendingTapUp = &command;
                break;
            case Kind::Pause:
                _platform.QueuePause(true);
                break;
            case Kind::Resume:
                _platform.QueuePause(false);
                break;
            case Kind::Quit:
                return Status::Quit;
        }
        if (_block != Block::None) {
            _blocking = &command;
        }
    }
}

void ScriptPlayer::AfterFrame() {
    _tapUpQueued = false;
    if (_block == Block::Frames) {
        --_framesLeft;
    }
}

void ScriptPlayer::Observe(const nlohmann::ordered_json& event) {
    if (_block == Block::Event && !_eventSeen && EventMatches(event, *_blocking)) {
        _eventSeen = true;
    }
}

}  // namespace Glassfall
