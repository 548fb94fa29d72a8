/*
 * Merges touch and mouse input into the events of one finger, queued until Take collects them.
 * _touch and _mouseDown tell which source holds the finger; a press is refused while either is
 * set, so they are not both set at once. Emit scales the point and remembers it for a later
 * cancel.
 */
#include "web/WebInput.h"

#include <utility>

namespace Web {

namespace {
// The engine's finger id of the one finger the game reads.
constexpr int FINGER = 0;
}  // namespace

void WebInput::Emit(Engine::InputEvent::Kind kind, glm::vec2 cssPoint) {
    _last = cssPoint * _pixelRatio;
    Engine::InputEvent event;
    event.kind = kind;
    event.id = FINGER;
    event.position = _last;
    _events.push_back(event);
}

void WebInput::TouchDown(int identifier, glm::vec2 cssPoint) {
    if (_touch.has_value() || _mouseDown) {
        return;  // a second finger
    }
    _touch = identifier;
    Emit(Engine::InputEvent::Kind::TouchDown, cssPoint);
}

void WebInput::TouchMove(int identifier, glm::vec2 cssPoint) {
    // An empty _touch equals no identifier, so moves without a held touch are dropped here too.
    if (_touch == identifier) {
        Emit(Engine::InputEvent::Kind::TouchMove, cssPoint);
    }
}

void WebInput::TouchUp(int identifier, glm::vec2 cssPoint, bool canceled) {
    if (_touch != identifier) {
        return;
    }
    _touch.reset();
    Emit(canceled ? Engine::InputEvent::Kind::TouchCancel : Engine::InputEvent::Kind::TouchUp,
         cssPoint);
}

void WebInput::MouseDown(int button, glm::vec2 cssPoint) {
    if (button != 0 || _touch.has_value() || _mouseDown) {
        return;
    }
    _mouseDown = true;
    Emit(Engine::InputEvent::Kind::TouchDown, cssPoint);
}

void WebInput::MouseMove(glm::vec2 cssPoint) {
    if (_mouseDown) {
        Emit(Engine::InputEvent::Kind::TouchMove, cssPoint);
    }
}

void WebInput::MouseUp(int button, glm::vec2 cssPoint) {
    if (button != 0 || !_mouseDown) {
        return;
    }
    _mouseDown = false;
    Emit(Engine::InputEvent::Kind::TouchUp, cssPoint);
}

void WebInput::CancelAll() {
    if (_touch.has_value() || _mouseDown) {
        _touch.reset();
        _mouseDown = false;
        // Emit multiplies by the ratio again, so dividing first puts the cancel at the last
        // drawable position.
        Emit(Engine::InputEvent::Kind::TouchCancel, _last / _pixelRatio);
    }
}

std::vector<Engine::InputEvent> WebInput::Take() {
    // The exchange leaves the queue empty, so an event is handed out once.
    return std::exchange(_events, {});
}

}  // namespace Web
