#include "game/views/BulletView.h"

#include "engine/SceneObject.h"
#include "game/views/BulletElementView.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void BulletView::Show(int bulletNumber) {
    for (std::size_t i = 0; i < _bulletElementViews.size(); ++i) {
        BulletElementView* element = _bulletElementViews[i].Get();
        Kiln::SetActiveSafe(&element->Object(), true);
        element->SetState(static_cast<int>(i) < bulletNumber);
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
