#include "game/views/BulletElementView.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void BulletElementView::SetState(bool isOn) {
    Kiln::SetActiveSafe(&_onImage.Get()->Object(), isOn);
}

void BulletElementView::SetOnImage(Engine::UiImage* onImage) {
    _onImage = onImage;
}

}  // namespace Project
