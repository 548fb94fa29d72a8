#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Project {

// The menu over a paused match: Resume, Restart, Home, the sound and vibration switches and How
// to play. It shows only while the match holds the app paused, so it works in the paused steps:
// its buttons through the event system, and the back key (Esc) as Resume.
class PauseMenuView : public Engine::Component {
public:
    static constexpr const char* TITLE_TEXT = "Paused";
    static constexpr const char* RESUME_TEXT = "Resume";
    static constexpr const char* RESTART_TEXT = "Restart";
    static constexpr const char* HOME_TEXT = "Home";
    static constexpr const char* HOW_TO_PLAY_TEXT = "How to play";

    struct Parts {
        Engine::UiButton* resumeButton = nullptr;
        Engine::UiButton* restartButton = nullptr;
        Engine::UiButton* homeButton = nullptr;
        Engine::UiButton* soundButton = nullptr;
        Engine::UiText* soundLabel = nullptr;
        Engine::UiButton* vibrationButton = nullptr;
        Engine::UiText* vibrationLabel = nullptr;
        Engine::UiButton* howToPlayButton = nullptr;
    };
    void SetParts(const Parts& parts);

    struct Callbacks {
        std::function<void()> onResume;
        std::function<void()> onRestart;
        std::function<void()> onHome;
        std::function<void()> onSound;
        std::function<void()> onVibration;
        std::function<void()> onHowToPlay;
    };
    // Replaces every call-back; the back key calls onResume.
    void Initialize(Callbacks callbacks);
    void ShowSwitches(bool isSoundOn, bool isVibrationOn);

    Engine::UiButton* ResumeButton() const { return _resumeButton.Get(); }
    Engine::UiButton* RestartButton() const { return _restartButton.Get(); }
    Engine::UiButton* HomeButton() const { return _homeButton.Get(); }
    Engine::UiButton* SoundButton() const { return _soundButton.Get(); }
    Engine::UiText* SoundLabel() const { return _soundLabel.Get(); }
    Engine::UiButton* VibrationButton() const { return _vibrationButton.Get(); }
    Engine::UiText* VibrationLabel() const { return _vibrationLabel.Get(); }
    Engine::UiButton* HowToPlayButton() const { return _howToPlayButton.Get(); }

protected:
    void Awake() override;
    void PausedUpdate() override;

private:
    Engine::Handle<Engine::UiButton> _resumeButton;
    Engine::Handle<Engine::UiButton> _restartButton;
    Engine::Handle<Engine::UiButton> _homeButton;
    Engine::Handle<Engine::UiButton> _soundButton;
    Engine::Handle<Engine::UiText> _soundLabel;
    Engine::Handle<Engine::UiButton> _vibrationButton;
    Engine::Handle<Engine::UiText> _vibrationLabel;
    Engine::Handle<Engine::UiButton> _howToPlayButton;
    std::function<void()> _onBack;
};

}  // namespace Project
