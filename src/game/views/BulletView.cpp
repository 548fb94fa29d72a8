/*
 * Spreads a bullet count or a reload progress over the slot elements, in the order they were
 * added.
 */
#include "game/views/BulletView.h"

#include "engine/SceneObject.h"
#include "game/views/BulletElementView.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void BulletView::Show(int bulletNumber) {
    for (std::size_t i = 0; i < _bulletElementViews.size(); ++i) {
        BulletElementView* element = _bulletElementViews[i].Get();
        Kiln::SetActiveSafe(&element->Object(), true);
        // The cast keeps the comparison signed, so a count of -1 loads no slot instead of wrapping
        // to a huge number.
        element->SetState(static_cast<int>(i) < bulletNumber);
        element->SetRefill(0.0f);
    }
}

void BulletView::ShowReloadProgress(float progress) {
    // With 4 slots and progress 0.625 this is 2.5: slots 0 and 1 get 2.5 and 1.5, clamped to full,
    // slot 2 gets 0.5, and slot 3 gets -0.5, which hides its refill.
    const float filled = progress * static_cast<float>(_bulletElementViews.size());
    for (std::size_t i = 0; i < _bulletElementViews.size(); ++i) {
        _bulletElementViews[i].Get()->SetRefill(filled - static_cast<float>(i));
    }
}

void BulletView::Hide() {
    for (const auto& element : _bulletElementViews) {
        Kiln::SetActiveSafe(&element.Get()->Object(), false);
    }
}

void BulletView::AddBulletElementView(BulletElementView* element) {
    _bulletElementViews.push_back(element);
}

}  // namespace Project
