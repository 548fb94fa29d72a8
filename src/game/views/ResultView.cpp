#include "game/views/ResultView.h"

#include "engine/ui/UiButton.h"

namespace Project {

void ResultView::Initialize(std::function<void()> onClickBgCallback) {
    Engine::UiButton* background = _bgButton.Get();
    background->onClick.RemoveAllListeners();
    if (onClickBgCallback) {
        background->onClick.AddListener(std::move(onClickBgCallback));
    }
}

void ResultView::SetBgButton(Engine::UiButton* bgButton) {
    _bgButton = bgButton;
}

}  // namespace Project
