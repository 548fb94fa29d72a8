#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRaycastResult.h"

namespace Engine {

class Runtime;
class UiButton;

// Turns the pointer into UI clicks; one per app. It runs in the steps of a pause the game holds
// too, so a pause menu can be tapped over the frozen game.
//
// Each Update (of the current event system only) reads one pointer (see UiPointer). A press picks
// the topmost ray cast hit and the nearest enabled UiButton on that object or its parents; a
// press on nothing, or on a graphic with no button, is ignored (so another finger may press).
// The release clicks that button once if the topmost hit under the release leads to the same
// button and it is still interactable, enabled and active. A cancelled touch clicks nothing.
class EventSystem : public Component {
public:
    // The enabled event system on an active object; the first created when there are several.
    static EventSystem* Current(Runtime& runtime);

    // Every graphic under `screenPoint` that can be hit: enabled, on an active object, with
    // raycastTarget set, on an enabled canvas of an active object, whose screen rectangle
    // contains the point (edges included). Sorted TOPMOST FIRST, which is the reverse of the draw
    // order: the highest canvas sortingOrder first (equal orders: the canvas later in scene
    // order first), and within a canvas the element drawn last first (children before their
    // parent, later siblings before earlier ones). `depth` is strictly decreasing along the list.
    static std::vector<UiRaycastResult> RaycastAll(Runtime& runtime, glm::vec2 screenPoint);
    std::vector<UiRaycastResult> RaycastAll(glm::vec2 screenPoint) const;
    bool IsPointerOverUi(glm::vec2 screenPoint) const;

    // The button a press is held on, if any.
    UiButton* PressedButton() const { return _pressed.Get(); }

protected:
    void Update() override;
    // A pause the game holds still takes taps on the UI (its pause menu).
    void PausedUpdate() override { Update(); }
    void OnAttach() override;
    void OnDetach() override;

private:
    UiButton* ButtonAt(glm::vec2 screenPoint) const;
    void ReleasePress();

    UiPointer _pointer;
    Handle<UiButton> _pressed;
};

}  // namespace Engine
