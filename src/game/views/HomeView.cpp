#include "game/views/HomeView.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void HomeView::Initialize(std::function<void()> onClickBgCallback,
                          std::function<void()> onClickLogoCallback) {
    (void)onClickLogoCallback;
    Engine::UiButton* logo = _logoButton.Get();
    logo->onClick.RemoveAllListeners();
    Kiln::EnableSafe(logo, false);
    if (auto* label = logo->Object().GetComponent<Engine::UiText>()) {
        label->raycastTarget = false;
    }

    Engine::UiButton* background = _bgButton.Get();
    background->onClick.RemoveAllListeners();
    if (onClickBgCallback) {
        background->onClick.AddListener(std::move(onClickBgCallback));
    }
}

void HomeView::SetParts(Engine::UiButton* bgButton, Engine::UiButton* logoButton) {
    _bgButton = bgButton;
    _logoButton = logoButton;
}

}  // namespace Project
