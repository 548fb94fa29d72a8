#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
}

namespace Project {

// The stage-clear screen; a tap anywhere on it goes on to the next stage.
class ClearResultView : public Engine::Component {
public:
    void SetBgButton(Engine::UiButton* bgButton);
    Engine::UiButton* BgButton() const { return _bgButton.Get(); }

    // Replaces the button's call-back, so setting the layout again never stacks a second one.
    void Initialize(std::function<void()> onClickBgCallback);

private:
    Engine::Handle<Engine::UiButton> _bgButton;
};

}  // namespace Project
