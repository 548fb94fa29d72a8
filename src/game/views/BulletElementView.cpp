/*
 * Drives the two images of one bullet slot; SetState needs the loaded image to be set beforehand,
 * while a slot without a refill image ignores SetRefill.
 */
#include "game/views/BulletElementView.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void BulletElementView::SetState(bool isOn) {
    Kiln::SetActiveSafe(&_onImage.Get()->Object(), isOn);
}

void BulletElementView::SetRefill(float amount) {
    Engine::UiImage* refill = _refillImage.Get();
    if (refill == nullptr) {
        return;
    }
    // Callers may pass amounts outside the range: 1.5 gives a full image, -0.5 becomes 0 and hides
    // it.
    const float clamped = std::clamp(amount, 0.0f, 1.0f);
    Kiln::SetActiveSafe(&refill->Object(), clamped > 0.0f);
    refill->fillAmount = clamped;
}

void BulletElementView::SetOnImage(Engine::UiImage* onImage) {
    _onImage = onImage;
}

void BulletElementView::SetRefillImage(Engine::UiImage* refillImage) {
    _refillImage = refillImage;
}

}  // namespace Project
