#include "game/app/Transition.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace Project {

namespace {
// Float frame times do not add up to FADE_TIME exactly (twelve float 1/60 s steps leave a few
// nanoseconds over), which would stretch every fade by a frame. A remainder this small counts
// as the end.
constexpr float END_TOLERANCE = 1.0e-5f;
}  // namespace

void Transition::SetImage(Engine::UiImage* image) {
    _image = Engine::Handle<Engine::UiImage>(image);
}

void Transition::Show(std::function<void()> onFinishedCallback) {
    _isShow = true;
    _timer = FADE_TIME;
    _onFinishedCallback = std::move(onFinishedCallback);
    if (Engine::UiImage* image = _image.Get()) {
        image->SetEnabled(true);
    }
    SetAlpha(0.0f);
    TraceFade("start");
}

void Transition::Hide(std::function<void()> onFinishedCallback) {
    _isShow = false;
    _timer = FADE_TIME;
    _onFinishedCallback = std::move(onFinishedCallback);
    TraceFade("start");
}

void Transition::Update() {
    if (_timer <= 0.0f) {
        return;
    }
    const float remaining = _timer - GetRuntime().GetTime().DeltaTime();
    const bool finished = remaining <= END_TOLERANCE;
    _timer = finished ? 0.0f : std::max(remaining, 0.0f);
    const float f = 1.0f - _timer / FADE_TIME;
    SetAlpha(_isShow ? f : 1.0f - f);
    if (!finished) {
        return;
    }
    if (!_isShow) {
        if (Engine::UiImage* image = _image.Get()) {
            image->SetEnabled(false);
        }
    }
    TraceFade("end");
    // A copy: the call-back may start the next fade, which replaces the field.
    if (std::function<void()> callback = _onFinishedCallback) {
        callback();
    }
}

void Transition::SetAlpha(float alpha) {
    Engine::UiImage* image = _image.Get();
    if (image == nullptr) {
        if (!_warnedNoImage) {
            Engine::LogWarning("Fader '{}' has no image; fades run without covering the screen",
                               Object().Name());
            _warnedNoImage = true;
        }
        return;
    }
    image->color.a = alpha;
}

void Transition::TraceFade(const char* phase) {
    GetRuntime().GetTrace().Emit("fade",
                                 {{"direction", _isShow ? "show" : "hide"}, {"phase", phase}});
}

}  // namespace Project
