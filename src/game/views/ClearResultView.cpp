/*
 * Binds the background button to one callback; calling Initialize again replaces the earlier
 * callback, and an empty one leaves the button without a listener.
 */
#include "game/views/ClearResultView.h"

#include "engine/ui/UiButton.h"

namespace Project {

void ClearResultView::Initialize(std::function<void()> onClickBgCallback) {
    Engine::UiButton* background = _bgButton.Get();
    background->onClick.RemoveAllListeners();
    if (onClickBgCallback) {
        background->onClick.AddListener(std::move(onClickBgCallback));
    }
}

void ClearResultView::SetBgButton(Engine::UiButton* bgButton) {
    _bgButton = bgButton;
}

}  // namespace Project
