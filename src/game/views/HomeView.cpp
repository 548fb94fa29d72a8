/*
 * Wires the title screen's buttons to the caller's callbacks and writes its labels, working on
 * parts handed over beforehand. Setting callbacks replaces the earlier listeners, so the screen
 * can be set up again without one tap firing twice. SetParts must run before Initialize, which
 * needs both the background and the logo; the menu buttons and the stage label may be missing.
 */
#include "game/views/HomeView.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/views/ButtonBinding.h"
#include "game/views/StageText.h"
#include "game/views/SwitchLook.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void HomeView::Initialize(std::function<void()> onClickBgCallback,
                          std::function<void()> onClickLogoCallback) {
    (void)onClickLogoCallback;
    Engine::UiButton* logo = _logoButton.Get();
    logo->onClick.RemoveAllListeners();
    // Two steps take the logo out of the way: its button is disabled, and the text on the same
    // object stops being a raycast target, as it could otherwise still catch the tap meant for the
    // background.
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

void HomeView::InitializeSwitches(std::function<void()> onClickSoundCallback,
                                  std::function<void()> onClickVibrationCallback) {
    // RebindClick passes over a missing button and drops the old listener even when the new
    // callback is empty, so an empty callback unbinds the switch.
    RebindClick(_soundButton.Get(), std::move(onClickSoundCallback));
    RebindClick(_vibrationButton.Get(), std::move(onClickVibrationCallback));
}

void HomeView::ShowSwitches(bool isSoundOn, bool isVibrationOn) {
    ShowSwitch(_soundButton.Get(), _soundLabel.Get(), isSoundOn, SOUND_ON_TEXT, SOUND_OFF_TEXT);
    ShowSwitch(_vibrationButton.Get(), _vibrationLabel.Get(), isVibrationOn, VIBRATION_ON_TEXT,
               VIBRATION_OFF_TEXT);
}

void HomeView::ShowVibrationSwitch(bool shown) {
    if (Engine::UiButton* button = _vibrationButton.Get()) {
        Kiln::SetActiveSafe(&button->Object(), shown);
    }
}

// Writes the same label as SetTitleText, so whichever of the two ran last decides what the screen
// names.
void HomeView::SetStageNumber(int stageId) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = StageText(stageId);
    }
}

void HomeView::SetTitleText(const std::string& text) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = text;
    }
}

void HomeView::SetMenuParts(Engine::UiButton* boardsButton, Engine::UiButton* dailyButton) {
    _boardsButton = boardsButton;
    _dailyButton = dailyButton;
}

void HomeView::InitializeMenu(std::function<void()> onClickBoardsCallback,
                              std::function<void()> onClickDailyCallback) {
    RebindClick(_boardsButton.Get(), std::move(onClickBoardsCallback));
    RebindClick(_dailyButton.Get(), std::move(onClickDailyCallback));
}

void HomeView::ShowDaily(bool isReady) {
    if (Engine::UiButton* daily = _dailyButton.Get()) {
        Kiln::SetActiveSafe(&daily->Object(), isReady);
    }
}

// Stores the handles and binds nothing. InitializeSwitches has to follow, because listeners go to
// the buttons held at the time of that call.
void HomeView::SetSwitchParts(const SwitchParts& parts) {
    _soundButton = parts.soundButton;
    _soundLabel = parts.soundLabel;
    _vibrationButton = parts.vibrationButton;
    _vibrationLabel = parts.vibrationLabel;
    _stageLabel = parts.stageLabel;
}

void HomeView::SetParts(Engine::UiButton* bgButton, Engine::UiButton* logoButton) {
    _bgButton = bgButton;
    _logoButton = logoButton;
}

}  // namespace Project
