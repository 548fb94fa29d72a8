#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class UiGraphic;

// Colour multipliers of a button's target graphic per state.
struct UiButtonColors {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Clicks when a press that started on it is released on it (see EventSystem). It needs a
// raycast-target graphic on its object or below it to be hit.
class UiButton : public Component {
public:
    bool interactable = true;
    UiEvent onClick;
    // The graphic tinted by the state; empty: the first graphic on this object.
    Handle<UiGraphic> targetGraphic;
    bool tint = true;
    UiButtonColors colors;

    UiGraphic* TargetGraphic() const;
    // Interactable, and enabled on an active object: what a click needs.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // A press that started on this button is still down.
    bool IsPressed() const { return _pressed; }

protected:
    void LateUpdate() override;

private:
    friend class EventSystem;
    void SetPressed(bool pressed) { _pressed = pressed; }

    bool _pressed = false;
};

}  // namespace Engine
