#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"

namespace Web {

// Turns the browser's touches and mouse into the engine's one finger, as on the desktop: the
// first touch that goes down while no finger is down is finger 0, every other touch is ignored
// until it has lifted; with no touch down the primary mouse button is finger 0 too. Positions
// come in CSS pixels relative to the canvas and go out in drawable pixels.
class WebInput {
public:
    void SetPixelRatio(float ratio) { _pixelRatio = ratio; }

    void TouchDown(int identifier, glm::vec2 cssPoint);
    void TouchMove(int identifier, glm::vec2 cssPoint);
    void TouchUp(int identifier, glm::vec2 cssPoint, bool canceled);
    void MouseDown(int button, glm::vec2 cssPoint);
    void MouseMove(glm::vec2 cssPoint);
    void MouseUp(int button, glm::vec2 cssPoint);
    // The page went away or the context was lost: the finger is gone.
    void CancelAll();

    // The events since the last call, in order.
    std::vector<Engine::InputEvent> Take();
    bool FingerDown() const { return _touch.has_value() || _mouseDown; }

private:
    void Emit(Engine::InputEvent::Kind kind, glm::vec2 cssPoint);

    float _pixelRatio = 1.0f;
    std::optional<int> _touch;  // the browser's identifier of finger 0, when a touch holds it
    bool _mouseDown = false;
    glm::vec2 _last{0.0f};
    std::vector<Engine::InputEvent> _events;
};

}  // namespace Web
