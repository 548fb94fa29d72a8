#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiImage;
}

namespace Project {

// The full-screen fader. Show fades the screen to covered, Hide back to clear, each over
// FADE_TIME of scaled time; the call-back runs in the frame the fade ends. Only the image's alpha
// changes, so the colour stays as authored.
//
// A new Show or Hide during a fade restarts the timer in the new direction and replaces the
// call-back: the replaced one never runs. Traces "fade" with direction show / hide and phase
// start / end.
class Transition : public Engine::Component {
public:
    static constexpr float FADE_TIME = 0.2f;

    void SetImage(Engine::UiImage* image);
    Engine::UiImage* Image() const { return _image.Get(); }

    // Enables the image at alpha 0 and ramps it up to 1.
    void Show(std::function<void()> onFinishedCallback);
    // Ramps the alpha from where the image is meant to be (1) down to 0, then disables the image.
    void Hide(std::function<void()> onFinishedCallback);

    bool IsFading() const { return _timer > 0.0f; }
    bool IsShow() const { return _isShow; }

protected:
    void Update() override;

private:
    void SetAlpha(float alpha);
    void TraceFade(const char* phase);

    Engine::Handle<Engine::UiImage> _image;
    bool _isShow = false;
    float _timer = 0.0f;
    std::function<void()> _onFinishedCallback;
    bool _warnedNoImage = false;
};

}  // namespace Project
