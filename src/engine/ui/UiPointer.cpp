/*
 * Reduces touch or mouse input to a single press that is followed until it is released or lost.
 * Read handles a running press first and looks for a new one only when idle, so the frame that
 * ends a press never starts another. It consumes per-frame input states, so it is meant to be
 * called once per frame.
 */
#include "engine/ui/UiPointer.h"

#include "engine/Input.h"

namespace Engine {

namespace {
// Fingers are looked up by id because their index in the touch list may change between frames.
const Touch* FindFinger(const Input& input, int fingerId) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        if (input.GetTouch(i).fingerId == fingerId) {
            return &input.GetTouch(i);
        }
    }
    return nullptr;
}
}  // namespace

UiPointer::Frame UiPointer::Read(const Input& input) {
    Frame frame;
    const bool touch = input.TouchSupported();
    // If the input source changes during a press, the old source can no longer report its end, so
    // the press is cancelled.
    if (_down && _fromTouch != touch) {
        _down = false;
        frame.canceled = true;
        return frame;
    }
    if (_down) {
        if (touch) {
            const Touch* finger = FindFinger(input, _fingerId);
            if (finger != nullptr && finger->phase == TouchPhase::Ended) {
                frame.released = true;
                frame.position = finger->position;
            } else if (finger == nullptr || finger->phase == TouchPhase::Canceled) {
                // A finger missing from the list counts as lost, not as released, and the frame's
                // position stays at zero.
                frame.canceled = true;
            } else {
                frame.position = finger->position;
            }
        } else if (input.GetMouseButtonUp(0)) {
            frame.released = true;
            frame.position = input.MousePosition();
        } else if (!input.GetMouseButton(0)) {
            // The button is up but no release was seen this frame, so the press ends without a
            // click.
            frame.canceled = true;
        } else {
            frame.position = input.MousePosition();
        }
        _down = !(frame.released || frame.canceled);
        return frame;
    }
    if (touch) {
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch& finger = input.GetTouch(i);
            if (finger.phase == TouchPhase::Began) {
                frame.pressed = true;
                frame.position = finger.position;
                _fingerId = finger.fingerId;
                break;
            }
        }
    } else if (input.GetMouseButtonDown(0)) {
        frame.pressed = true;
        frame.position = input.MousePosition();
    }
    if (frame.pressed) {
        _down = true;
        // Remembers the source so that later reads can notice a switch.
        _fromTouch = touch;
        _pressPosition = frame.position;
    }
    return frame;
}

}  // namespace Engine
