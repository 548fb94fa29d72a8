/*
 * Writes a match's outcome into labels and routes taps on the background and share buttons to the
 * caller. The setters store the widgets and must run before the methods that use them. Absent
 * labels and an absent share button are skipped, but Initialize requires the background button.
 */
#include "game/views/ResultView.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/views/StageText.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void ResultView::Initialize(std::function<void()> onClickBgCallback) {
    Engine::UiButton* background = _bgButton.Get();
    background->onClick.RemoveAllListeners();
    // An empty function is not added, so the button is left with no listener at all.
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

void ResultView::SetTitleText(const std::string& text) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = text;
    }
}

void ResultView::SetScoreLabels(Engine::UiText* score, Engine::UiText* stars,
                                Engine::UiText* best) {
    _scoreLabel = score;
    _starsLabel = stars;
    _bestLabel = best;
}

// Empty strings are written like any other, which clears what an earlier result left in the
// labels.
void ResultView::ShowScore(const std::string& score, const std::string& stars,
                           const std::string& best) {
    if (Engine::UiText* label = _scoreLabel.Get()) {
        label->text = score;
    }
    if (Engine::UiText* label = _starsLabel.Get()) {
        label->text = stars;
    }
    if (Engine::UiText* label = _bestLabel.Get()) {
        label->text = best;
    }
}

void ResultView::SetShareButton(Engine::UiButton* shareButton) {
    _shareButton = shareButton;
}

void ResultView::ShowShare(std::function<void()> onClickShareCallback) {
    Engine::UiButton* share = _shareButton.Get();
    if (share == nullptr) {
        return;
    }
    share->onClick.RemoveAllListeners();
    // Tested before the function is moved below, as its state is unspecified after the move. An
    // empty one hides the button, whose old listeners are already gone.
    Kiln::SetActiveSafe(&share->Object(), static_cast<bool>(onClickShareCallback));
    if (onClickShareCallback) {
        share->onClick.AddListener(std::move(onClickShareCallback));
    }
}

void ResultView::SetBgButton(Engine::UiButton* bgButton) {
    _bgButton = bgButton;
}

}  // namespace Project
