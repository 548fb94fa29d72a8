#pragma once

#include "engine/Component.h"

namespace Engine {

// The ears of the scene, usually on the camera. Only one listener hears at a time: the first one
// made that is active and enabled; its object's pose goes to the device each frame.
class AudioListener : public Component {
public:
    // The master volume, 0..1, shared by every listener (like a phone's media volume, it is one
    // setting, not a property of whichever camera is current).
    float Volume() const;
    void SetVolume(float volume);

    bool IsCurrent() const;

protected:
    void LateUpdate() override;
    void OnAttach() override;
    void OnDetach() override;

private:
    bool _warnedRival = false;
};

}  // namespace Engine
