/*
 * Turns pointer frames into button clicks by ray casting against the element list that UiHierarchy
 * builds. Update follows one press at a time: a press stores its button in _pressed, and a later
 * release, cancel or detach clears it through ReleasePress. Attached systems register with the
 * Gui, and the first active, enabled one in that list is the one whose Update acts.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiHierarchy.h"

namespace Engine {

EventSystem* EventSystem::Current(Runtime& runtime) {
    for (EventSystem* system : runtime.GetGui().EventSystems()) {
        if (system->IsActiveAndEnabled()) {
            return system;
        }
    }
    return nullptr;
}

void EventSystem::OnAttach() {
    GetRuntime().GetGui().RegisterEventSystem(this);
    GetRuntime().RunWhilePaused(*this);
}

void EventSystem::OnDetach() {
    ReleasePress();
    GetRuntime().GetGui().UnregisterEventSystem(this);
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(Runtime& runtime, glm::vec2 screenPoint) {
    std::vector<UiRaycastResult> hits;
    for (const UiElement& element : UiHierarchy::Elements(runtime)) {
        if (element.graphic->raycastTarget && element.screenRect.Contains(screenPoint)) {
            hits.push_back({element.graphic, &element.graphic->Object(),
                            element.canvas->sortingOrder, element.depth});
        }
    }
    // Elements arrive in draw order, so depths 0, 2, 5 come out as 5, 2, 0.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
    return RaycastAll(GetRuntime(), screenPoint);
}

bool EventSystem::IsPointerOverUi(glm::vec2 screenPoint) const {
    return !RaycastAll(screenPoint).empty();
}

UiButton* EventSystem::ButtonAt(glm::vec2 screenPoint) const {
    const auto hits = RaycastAll(screenPoint);
    if (hits.empty()) {
        return nullptr;
    }
    // Only the topmost hit is followed, so a graphic without a button blocks one drawn beneath it.
    // An enabled but non-interactable button still ends the search, keeping the press from a
    // button further up.
    for (const SceneObject* o = hits.front().object; o != nullptr; o = o->Parent()) {
        for (UiButton* button : o->GetComponents<UiButton>()) {
            if (button->Enabled()) {
                return button;
            }
        }
    }
    return nullptr;
}

void EventSystem::ReleasePress() {
    if (UiButton* button = _pressed.Get()) {
        button->SetPressed(false);
    }
    _pressed.Reset();
}

void EventSystem::Update() {
    if (Current(GetRuntime()) != this) {
        return;
    }
    const UiPointer::Frame frame = _pointer.Read(GetRuntime().GetInput());
    if (frame.pressed) {
        ReleasePress();
        UiButton* button = ButtonAt(frame.position);
        if (button == nullptr) {
            _pointer.Forget();
            return;
        }
        _pressed = button;
        button->SetPressed(true);
        return;
    }
    // A release with no held button ends here, so the branch below can use the button without a
    // null check.
    if (frame.canceled || (frame.released && !_pressed)) {
        ReleasePress();
        return;
    }
    if (frame.released) {
        // Fetched before ReleasePress empties the handle. The press is cleared before the
        // listeners run, and nothing touches the button after them.
        UiButton* button = _pressed.Get();
        ReleasePress();
        if (button->IsInteractable() && ButtonAt(frame.position) == button) {
            button->onClick.Invoke();
        }
    }
}

}  // namespace Engine
