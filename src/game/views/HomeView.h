#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/views/SwitchLook.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Project {

// The title screen: the logo, the stage, the sound and vibration switches, and a background
// button over the whole screen that starts play. The switches lie over the background, so a tap
// on one never reaches it.
class HomeView : public Engine::Component {
public:
    static constexpr const char* SOUND_ON_TEXT = Project::SOUND_ON_TEXT;
    static constexpr const char* SOUND_OFF_TEXT = Project::SOUND_OFF_TEXT;
    static constexpr const char* VIBRATION_ON_TEXT = Project::VIBRATION_ON_TEXT;
    static constexpr const char* VIBRATION_OFF_TEXT = Project::VIBRATION_OFF_TEXT;
    static constexpr float SWITCH_PLATE_ON_ALPHA = Project::SWITCH_PLATE_ON_ALPHA;

    struct SwitchParts {
        Engine::UiButton* soundButton = nullptr;
        Engine::UiText* soundLabel = nullptr;
        Engine::UiButton* vibrationButton = nullptr;
        Engine::UiText* vibrationLabel = nullptr;
        Engine::UiText* stageLabel = nullptr;
    };
    void SetParts(Engine::UiButton* bgButton, Engine::UiButton* logoButton);
    void SetSwitchParts(const SwitchParts& parts);
    Engine::UiButton* SoundButton() const { return _soundButton.Get(); }
    Engine::UiButton* VibrationButton() const { return _vibrationButton.Get(); }
    Engine::UiText* SoundLabel() const { return _soundLabel.Get(); }
    Engine::UiText* VibrationLabel() const { return _vibrationLabel.Get(); }
    Engine::UiText* StageLabel() const { return _stageLabel.Get(); }
    Engine::UiButton* BgButton() const { return _bgButton.Get(); }
    Engine::UiButton* LogoButton() const { return _logoButton.Get(); }

    // The logo neither reacts to taps nor catches them, so a tap on it reaches the background;
    // `onClickLogoCallback` is deliberately bound to nothing (the debug menu stays unreachable).
    void Initialize(std::function<void()> onClickBgCallback,
                    std::function<void()> onClickLogoCallback);
    // Replaces the switches' call-backs, like the background's.
    void InitializeSwitches(std::function<void()> onClickSoundCallback,
                            std::function<void()> onClickVibrationCallback);
    // Each switch's label says its state; an off switch is drawn dimmer.
    void ShowSwitches(bool isSoundOn, bool isVibrationOn);
    // The vibration switch is offered only where the device can vibrate.
    void ShowVibrationSwitch(bool shown);
    void SetStageNumber(int stageId);
    // The title instead of the stage's ("Board 3", "Daily 2027-01-04").
    void SetTitleText(const std::string& text);

    // The way to the board select and to the daily board; each button lies over the background.
    void SetMenuParts(Engine::UiButton* boardsButton, Engine::UiButton* dailyButton);
    void InitializeMenu(std::function<void()> onClickBoardsCallback,
                        std::function<void()> onClickDailyCallback);
    // "Daily" shows only once the day's board is ready to play.
    void ShowDaily(bool isReady);
    Engine::UiButton* BoardsButton() const { return _boardsButton.Get(); }
    Engine::UiButton* DailyButton() const { return _dailyButton.Get(); }

private:
    Engine::Handle<Engine::UiButton> _bgButton;
    Engine::Handle<Engine::UiButton> _logoButton;
    Engine::Handle<Engine::UiButton> _soundButton;
    Engine::Handle<Engine::UiText> _soundLabel;
    Engine::Handle<Engine::UiButton> _vibrationButton;
    Engine::Handle<Engine::UiText> _vibrationLabel;
    Engine::Handle<Engine::UiText> _stageLabel;
    Engine::Handle<Engine::UiButton> _boardsButton;
    Engine::Handle<Engine::UiButton> _dailyButton;
};

}  // namespace Project
