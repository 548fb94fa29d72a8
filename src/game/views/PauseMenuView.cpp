/*
 * Binds the pause menu's buttons to the caller's call-backs and draws its two switches. SetParts
 * must come before Initialize and ShowSwitches, which work on the widgets it stores. Button clicks
 * go to the bound functions, while the back key is polled in PausedUpdate and runs a kept copy of
 * onResume.
 */
#include "game/views/PauseMenuView.h"

#include "engine/Runtime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/views/ButtonBinding.h"
#include "game/views/SwitchLook.h"

namespace Project {

void PauseMenuView::SetParts(const Parts& parts) {
    _resumeButton = parts.resumeButton;
    _restartButton = parts.restartButton;
    _homeButton = parts.homeButton;
    _soundButton = parts.soundButton;
    _soundLabel = parts.soundLabel;
    _vibrationButton = parts.vibrationButton;
    _vibrationLabel = parts.vibrationLabel;
    _howToPlayButton = parts.howToPlayButton;
}

void PauseMenuView::Initialize(Callbacks callbacks) {
    // Copied first, because the next line moves onResume away and the back key needs it too.
    _onBack = callbacks.onResume;
    RebindClick(_resumeButton.Get(), std::move(callbacks.onResume));
    RebindClick(_restartButton.Get(), std::move(callbacks.onRestart));
    RebindClick(_homeButton.Get(), std::move(callbacks.onHome));
    RebindClick(_soundButton.Get(), std::move(callbacks.onSound));
    RebindClick(_vibrationButton.Get(), std::move(callbacks.onVibration));
    RebindClick(_howToPlayButton.Get(), std::move(callbacks.onHowToPlay));
}

// Only draws the given states; the view keeps neither, so the caller passes both again after a
// change.
void PauseMenuView::ShowSwitches(bool isSoundOn, bool isVibrationOn) {
    ShowSwitch(_soundButton.Get(), _soundLabel.Get(), isSoundOn, SOUND_ON_TEXT, SOUND_OFF_TEXT);
    ShowSwitch(_vibrationButton.Get(), _vibrationLabel.Get(), isVibrationOn, VIBRATION_ON_TEXT,
               VIBRATION_OFF_TEXT);
}

void PauseMenuView::Awake() {
    GetRuntime().RunWhilePaused(*this);
}

void PauseMenuView::PausedUpdate() {
    if (_onBack && GetRuntime().GetInput().BackPressed()) {
        // A copy: resuming may set the menu up again.
        const std::function<void()> onBack = _onBack;
        onBack();
    }
}

}  // namespace Project
