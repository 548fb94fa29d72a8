#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Project {

// A result screen: one full-screen button whose tap goes on. The clear and lose screens differ
// only in what they show and where the tap leads.
class ResultView : public Engine::Component {
public:
    void SetBgButton(Engine::UiButton* bgButton);
    Engine::UiButton* BgButton() const { return _bgButton.Get(); }
    void SetStageLabel(Engine::UiText* stageLabel);
    Engine::UiText* StageLabel() const { return _stageLabel.Get(); }
    void SetStageNumber(int stageId);
    // The title every view shows instead of the stage's ("Board 3", "Daily 2027-01-04").
    void SetTitleText(const std::string& text);
    // How the match went: shots, time and par, the stars, and the player's best (each empty:
    // nothing). A lose view has the labels too and leaves them empty.
    void SetScoreLabels(Engine::UiText* score, Engine::UiText* stars, Engine::UiText* best);
    void ShowScore(const std::string& score, const std::string& stars, const std::string& best);
    // The daily board's share button, shown only with a call-back.
    void SetShareButton(Engine::UiButton* shareButton);
    void ShowShare(std::function<void()> onClickShareCallback);
    Engine::UiButton* ShareButton() const { return _shareButton.Get(); }
    Engine::UiText* ScoreLabel() const { return _scoreLabel.Get(); }
    Engine::UiText* StarsLabel() const { return _starsLabel.Get(); }
    Engine::UiText* BestLabel() const { return _bestLabel.Get(); }

    // Replaces the button's call-back, so setting the layout again never stacks a second one.
    void Initialize(std::function<void()> onClickBgCallback);

private:
    Engine::Handle<Engine::UiButton> _bgButton;
    Engine::Handle<Engine::UiText> _stageLabel;
    Engine::Handle<Engine::UiText> _scoreLabel;
    Engine::Handle<Engine::UiText> _starsLabel;
    Engine::Handle<Engine::UiText> _bestLabel;
    Engine::Handle<Engine::UiButton> _shareButton;
};

}  // namespace Project
