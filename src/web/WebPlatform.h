#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Platform.h"
#include "web/WebInput.h"

namespace Engine {
class NullAudioDevice;
}

namespace Desktop {
class GlRenderDevice;
class OpenAlDevice;
}  // namespace Desktop

namespace Web {

// The browser backend: the page's canvas with a WebGL 2 context drawn by the shared GLES 3
// renderer, touches and the mouse as one finger, OpenAL on Web Audio, navigator.vibrate.
// The canvas is kept at its CSS size times the device pixel ratio. A hidden page (or a lost GL
// context) pauses the app at once, since the browser stops the frames right after; a visible
// page (or a restored context, with every GL resource built anew) resumes at the next frame.
class WebPlatform final : public Engine::Platform {
public:
    // None, with the reason in `error`, when the canvas has no WebGL 2.
    static std::unique_ptr<WebPlatform> Create(const char* canvasSelector, std::string& error);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    const char* Name() const override { return "web"; }
    void PollEvents(Engine::Runtime& runtime) override;
    glm::ivec2 ScreenSize() const override { return _drawable; }
    bool TouchSupported() const override { return _touchSupported; }
    Engine::RenderDevice& GetRenderDevice() override;
    Engine::AudioDevice& GetAudioDevice() override;
    void Vibrate(int milliseconds) override;
    // The browser's share sheet where it has one, else the clipboard.
    void Share(const std::string& text) override;

    // The runtime that hears a pause the moment the page is hidden (set once it exists).
    void Attach(Engine::Runtime* runtime) { _runtime = runtime; }
    // Whether vibrations are wanted (the game's vibration switch); without one they always are.
    void SetVibrationSwitch(std::function<bool()> isOn) { _vibrationOn = std::move(isOn); }
    // Called after the page was hidden and the app paused (to save and write the data out).
    void SetOnHidden(std::function<void()> onHidden) { _onHidden = std::move(onHidden); }
    // No game frame runs while the page is hidden or the context is lost.
    bool IsSuspended() const { return _hidden || _contextLost; }
    float PixelRatio() const { return _pixelRatio; }
    Desktop::GlRenderDevice& Renderer() { return *_renderer; }
    std::string Describe() const;

    // Browser event entry points (html5.h callbacks call these).
    void OnVisibility(bool hidden);
    void OnContextLost();
    void OnContextRestored();
    void OnResize() { _resizePending = true; }
    WebInput& Input() { return _input; }

private:
    WebPlatform() = default;
    bool StartGl(std::string& error);
    void RefreshSize();
    void Pause(bool paused);

    std::string _canvas;
    int _context = 0;
    std::unique_ptr<Desktop::GlRenderDevice> _renderer;
    std::unique_ptr<Desktop::OpenAlDevice> _openAl;
    std::unique_ptr<Engine::NullAudioDevice> _silence;
    WebInput _input;
    Engine::Runtime* _runtime = nullptr;
    std::function<bool()> _vibrationOn;
    std::function<void()> _onHidden;
    glm::ivec2 _drawable{0};
    float _pixelRatio = 1.0f;
    bool _touchSupported = false;
    bool _hidden = false;
    bool _contextLost = false;
    bool _rebuildGl = false;
    bool _resizePending = true;
    bool _paused = false;
    std::optional<bool> _pauseToDeliver;
};

}  // namespace Web
