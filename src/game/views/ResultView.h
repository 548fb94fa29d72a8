#pragma once

#include <functional>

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

    // Replaces the button's call-back, so setting the layout again never stacks a second one.
    void Initialize(std::function<void()> onClickBgCallback);

private:
    Engine::Handle<Engine::UiButton> _bgButton;
    Engine::Handle<Engine::UiText> _stageLabel;
};

}  // namespace Project
