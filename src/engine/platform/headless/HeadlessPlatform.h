#pragma once

#include <vector>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/platform/headless/NullRenderDevice.h"

namespace Engine {

// The backend for tests and the command line: a fixed screen, scripted input and null devices.
// The clock is whatever the caller passes to Runtime::Step, so runs are exactly repeatable.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(glm::ivec2 screenSize = {720, 1280}, bool touchSupported = true)
        : _screenSize(screenSize), _touchSupported(touchSupported) {}

    const char* Name() const override { return "headless"; }
    void PollEvents(Runtime& runtime) override;
    glm::ivec2 ScreenSize() const override { return _screenSize; }
    bool TouchSupported() const override { return _touchSupported; }
    RenderDevice& GetRenderDevice() override { return _render; }
    AudioDevice& GetAudioDevice() override { return _audio; }

    void SetScreenSize(glm::ivec2 size) { _screenSize = size; }
    // Delivered to the runtime at the start of the next frame, in order.
    void QueueInput(const InputEvent& event) { _events.push_back({false, false, event}); }
    void QueuePause(bool paused) { _events.push_back({true, paused, {}}); }
    const NullRenderDevice& Render() const { return _render; }
    // Records each vibration so tests can read what the device was asked for. It stands for a
    // phone, so it can vibrate unless a test says otherwise.
    void Vibrate(int milliseconds) override { _vibrations.push_back(milliseconds); }
    const std::vector<int>& Vibrations() const { return _vibrations; }
    bool CanVibrate() const override { return _canVibrate; }
    void SetCanVibrate(bool canVibrate) { _canVibrate = canVibrate; }

private:
    struct Queued {
        bool isPause;
        bool paused;
        InputEvent input;
    };
    glm::ivec2 _screenSize;
    bool _touchSupported;
    bool _canVibrate = true;
    std::vector<Queued> _events;
    std::vector<int> _vibrations;
    NullRenderDevice _render;
    NullAudioDevice _audio;
};

}  // namespace Engine
