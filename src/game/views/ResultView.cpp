/*
 * Wires a result screen's full-screen button to one call-back and writes the stage name on its
 * label; the button must be set before Initialize, while the label may be missing.
 */
#include "game/views/ResultView.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/views/StageText.h"

namespace Project {

void ResultView::Initialize(std::function<void()> onClickBgCallback) {
    Engine::UiButton* background = _bgButton.Get();
    // Cleared even when the new call-back is empty, which leaves the button with no listener.
    background->onClick.RemoveAllListeners();
    if (onClickBgCallback) {
        background->onClick.AddListener(std::move(onClickBgCallback));
    }
}

void ResultView::SetStageLabel(Engine::UiText* stageLabel) {
    _stageLabel = stageLabel;
}

void ResultView::SetStageNumber(int stageId) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = StageText(stageId);
    }
}

void ResultView::SetBgButton(Engine::UiButton* bgButton) {
    _bgButton = bgButton;
}

}  // namespace Project
