#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
}

namespace Project {

// The title screen: the logo, and a background button over the whole screen that starts play.
class HomeView : public Engine::Component {
public:
    void SetParts(Engine::UiButton* bgButton, Engine::UiButton* logoButton);
    Engine::UiButton* BgButton() const { return _bgButton.Get(); }
    Engine::UiButton* LogoButton() const { return _logoButton.Get(); }

    // The logo neither reacts to taps nor catches them, so a tap on it reaches the background;
    // `onClickLogoCallback` is deliberately bound to nothing (the debug menu stays unreachable).
    void Initialize(std::function<void()> onClickBgCallback,
                    std::function<void()> onClickLogoCallback);

private:
    Engine::Handle<Engine::UiButton> _bgButton;
    Engine::Handle<Engine::UiButton> _logoButton;
};

}  // namespace Project
