/*
 * Turns input events, which may arrive at any time, into a state that stays steady for a frame.
 * Push queues events, and BeginFrame clears the last frame's changes and applies the queue to the
 * touches and mouse buttons. A finger or button goes down or up at most once a frame, so a quick
 * tap is still seen as a press and then a release; events that would break this wait in the queue
 * for the next frame. The queries then read the resulting state.
 */
#include "engine/Input.h"

#include <algorithm>

namespace Engine {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "?";
}

void Input::Push(const InputEvent& event) {
    // The listener hears every event, even while input is not being accepted.
    if (_eventListener != nullptr) {
        _eventListener->OnInput(event);
    }
    if (!_accepting) {
        return;
    }
    _pending.push_back(event);
    // Finger 0 also drives mouse button 0: the copy keeps the event's id, which ApplyMouse reads
    // as the button index.
    if (!_simulateMouse || event.id != 0) {
        return;
    }
    InputEvent mouse = event;
    switch (event.kind) {
        case InputEvent::Kind::TouchDown:
            mouse.kind = InputEvent::Kind::MouseDown;
            break;
        case InputEvent::Kind::TouchMove:
            mouse.kind = InputEvent::Kind::MouseMove;
            break;
        case InputEvent::Kind::TouchUp:
        case InputEvent::Kind::TouchCancel:
            mouse.kind = InputEvent::Kind::MouseUp;
            break;
        default:
            return;
    }
    _pending.push_back(mouse);
}

// The pointer leads into the touch vector, so it is good only until a touch is added or erased.
Touch* Input::FindTouch(int fingerId) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    return it == _touches.end() ? nullptr : &*it;
}

namespace {
bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
bool IsTouch(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::TouchDown || kind == InputEvent::Kind::TouchMove ||
           kind == InputEvent::Kind::TouchUp || kind == InputEvent::Kind::TouchCancel;
}
}  // namespace

// Returns false when the event must wait for the next frame, and true when it is finished with,
// whether it had an effect or was ignored. `changed` holds the fingers that began or ended this
// frame.
bool Input::ApplyTouch(const InputEvent& event, std::vector<int>& changed) {
    Touch* touch = FindTouch(event.id);
    switch (event.kind) {
        case InputEvent::Kind::TouchDown:
            if (touch != nullptr) {
                if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
                    return false;  // lifted this frame; down again next frame
                }
                return true;  // already down: a repeated down changes nothing
            }
            _touches.push_back({event.id, TouchPhase::Began, event.position, glm::vec2(0.0f)});
            changed.push_back(event.id);
            return true;
        case InputEvent::Kind::TouchMove:
            if (touch == nullptr) {
                return true;
            }
            if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
                return false;
            }
            // Moves within a frame add up: from x 10 to 14 and then to 11 gives a delta of 4 - 3 =
            // 1.
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            // A touch that began this frame stays Began even if it moves, so its first phase is
            // not lost.
            if (touch->phase == TouchPhase::Stationary && touch->deltaPosition != glm::vec2(0)) {
                touch->phase = TouchPhase::Moved;
            }
            return true;
        case InputEvent::Kind::TouchUp:
        case InputEvent::Kind::TouchCancel:
            if (touch == nullptr) {
                return true;
            }
            if (Contains(changed, event.id)) {
                return false;  // it began this frame; it ends next frame
            }
            // The lift may come at a new place, so the last stretch counts in the delta as well.
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            touch->phase =
                event.kind == InputEvent::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            changed.push_back(event.id);
            return true;
        default:
            return true;
    }
}

// Follows the same return convention as ApplyTouch, with `changed` holding button indices. An id
// outside the button range is dropped, for moves too.
bool Input::ApplyMouse(const InputEvent& event, std::vector<int>& changed) {
    if (event.id < 0 || event.id >= MOUSE_BUTTON_COUNT) {
        return true;
    }
    ButtonState& button = _buttons[event.id];
    switch (event.kind) {
        case InputEvent::Kind::MouseMove:
            _mousePosition = event.position;
            return true;
        case InputEvent::Kind::MouseDown:
            if (button.held) {
                return true;
            }
            // The button was released this frame; pressing it again now would show both edges at
            // once and hide the gap between two clicks.
            if (Contains(changed, event.id)) {
                return false;
            }
            _mousePosition = event.position;
            button.held = true;
            button.down = true;
            changed.push_back(event.id);
            return true;
        case InputEvent::Kind::MouseUp:
            if (!button.held) {
                return true;
            }
            if (Contains(changed, event.id)) {
                return false;
            }
            _mousePosition = event.position;
            button.held = false;
            button.up = true;
            changed.push_back(event.id);
            return true;
        default:
            return true;
    }
}

void Input::BeginFrame() {
    // Ended and canceled touches were visible for one frame and go now, before the queue is
    // applied, so that a waiting down can reuse the finger id.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0.0f);
    }
    for (ButtonState& button : _buttons) {
        button.down = false;
        button.up = false;
    }
    _backPressed = false;

    std::vector<int> changedTouches;
    std::vector<int> changedButtons;
    std::vector<int> heldBackTouches;
    // Kept apart from the touches because finger 0 and button 0 share the same number.
    std::vector<int> heldBackButtons;
    std::vector<InputEvent> nextFrame;
    for (const InputEvent& event : _pending) {
        if (event.kind == InputEvent::Kind::Back) {
            // Back has no held state, so several presses in one queue count as one.
            _backPressed = true;
            continue;
        }
        const bool touch = IsTouch(event.kind);
        std::vector<int>& heldBack = touch ? heldBackTouches : heldBackButtons;
        // Once one event of a finger or button waits, all its later events wait behind it.
        bool applied = false;
        if (!Contains(heldBack, event.id)) {
            applied = touch ? ApplyTouch(event, changedTouches) : ApplyMouse(event, changedButtons);
        }
        if (!applied) {
            // For down, up, down of one finger, the first frame applies the down and holds back
            // the rest, the second ends the touch, and the third begins a new one.
            heldBack.push_back(event.id);
            nextFrame.push_back(event);
        }
    }
    // Push appends, so the events held back stay ahead of later ones.
    _pending = std::move(nextFrame);
}

void Input::CancelAll() {
    _pending.clear();
    _backPressed = false;
    for (Touch& touch : _touches) {
        // The touches stay in the list as canceled, so readers can see it, until the next
        // BeginFrame erases them.
        touch.phase = TouchPhase::Canceled;
        touch.deltaPosition = glm::vec2(0.0f);
    }
    for (ButtonState& button : _buttons) {
        // Must read `held` before it is cleared: only buttons that were down report a release.
        button.up = button.held;
        button.held = false;
        button.down = false;
    }
}

// An index outside the range reads as not pressed, and is checked before the array is touched.
bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && _buttons[button].held;
}
bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && _buttons[button].down;
}
bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && _buttons[button].up;
}

}  // namespace Engine
