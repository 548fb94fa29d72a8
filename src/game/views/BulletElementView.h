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

    void SetState(bool isOn);

private:
    Engine::Handle<Engine::UiImage> _onImage;
};

}  // namespace Project
