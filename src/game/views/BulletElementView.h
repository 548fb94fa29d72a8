#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiImage;
}

namespace Project {

// One bullet slot of the counter: the slot itself always shows, the loaded image only while the
// bullet is in the magazine.
class BulletElementView : public Engine::Component {
public:
    void SetOnImage(Engine::UiImage* onImage);
    Engine::UiImage* OnImage() const { return _onImage.Get(); }
    // A faint copy of the loaded image that fills up while the magazine reloads.
    void SetRefillImage(Engine::UiImage* refillImage);
    Engine::UiImage* RefillImage() const { return _refillImage.Get(); }

    void SetState(bool isOn);
    // How far this slot has refilled, 0 to 1; 0 hides the refill.
    void SetRefill(float amount);

private:
    Engine::Handle<Engine::UiImage> _onImage;
    Engine::Handle<Engine::UiImage> _refillImage;
};

}  // namespace Project
