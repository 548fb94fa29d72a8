#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Input;

// One pointer followed across frames from ONE input source: touches when the device has them,
// else the primary mouse button. Reading only one matters because finger 0 also drives the
// mouse by default, and reading both would press everything twice.
//
// While idle, the first touch that began this frame becomes the pointer; other fingers are
// ignored until it lifts.
class UiPointer {
public:
    struct Frame {
        bool pressed = false;   // went down this frame
        bool released = false;  // came up this frame (a press was being followed)
        bool canceled = false;  // lost without a release: no click may come of it
        glm::vec2 position{0.0f};
    };

    Frame Read(const Input& input);
    bool IsDown() const { return _down; }
    glm::vec2 PressPosition() const { return _pressPosition; }
    // Stops following the current press; its release will be ignored.
    void Forget() { _down = false; }

private:
    bool _down = false;
    bool _fromTouch = false;
    int _fingerId = 0;
    glm::vec2 _pressPosition{0.0f};
};

}  // namespace Engine
