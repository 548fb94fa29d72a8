/*
 * Draws a switch's state through its label's text and the opacity of the label and the button's
 * plate; either widget may be null.
 */
#include "game/views/SwitchLook.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace Project {

namespace {
constexpr float SWITCH_OFF_ALPHA = 0.45f;
}  // namespace

void ShowSwitch(Engine::UiButton* button, Engine::UiText* label, bool isOn, const char* onText,
                const char* offText) {
    if (label != nullptr) {
        label->text = isOn ? onText : offText;
        label->color.a = isOn ? 1.0f : SWITCH_OFF_ALPHA;
    }
    if (button != nullptr) {
        if (auto* plate = button->Object().GetComponent<Engine::UiImage>()) {
            // Set outright, not scaled from the current value, so repeated calls do not fade it
            // further: off is 0.6 * 0.45 = 0.27.
            plate->color.a =
                isOn ? SWITCH_PLATE_ON_ALPHA : SWITCH_PLATE_ON_ALPHA * SWITCH_OFF_ALPHA;
        }
    }
}

}  // namespace Project
