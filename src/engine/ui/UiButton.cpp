/*
 * Chooses a button's tint from its state in LateUpdate and hands it to the target graphic.
 */
#include "engine/ui/UiButton.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiGraphic.h"

namespace Engine {

UiGraphic* UiButton::TargetGraphic() const {
    if (UiGraphic* target = targetGraphic.Get()) {
        return target;
    }
    return Object().GetComponent<UiGraphic>();
}

void UiButton::LateUpdate() {
    if (!tint) {
        return;
    }
    if (UiGraphic* target = TargetGraphic()) {
        // Disabled outranks pressed, so a button made non-interactable during a press shows the
        // disabled colour.
        target->SetTint(!interactable ? colors.disabled
                        : _pressed    ? colors.pressed
                                      : colors.normal);
    }
}

}  // namespace Engine
