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
// The canvas is kept at its CSS size times the device pixel ratio, at most 1.75 (or the page's
// ?pixelRatio=N): a denser screen would cost the browser's GPU work by the pixel and show little
// more, and the UI's text is still drawn at 1.75 pixels to the CSS pixel. A hidden page (or a lost
// GL context) pauses the app at once, since the browser stops the frames right after; a visible
// page (or a restored context, with every GL resource built anew) resumes at the next frame.
// A touch device held sideways pauses the app too, under the page's "Turn your phone upright",
// until it is upright again: the game is laid out for a phone held upright.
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
    // A phone's browser with the vibration API; desktop browsers have the API but nothing to
    // shake, so a fine pointer (a mouse) counts as no vibrator.
    bool CanVibrate() const override;
    // The browser's share sheet where it has one, else the clipboard.
    void Share(const std::string& text) override;

    // The runtime that hears a pause the moment the page is hidden (set once it exists).
    void Attach(Engine::Runtime* runtime) { _runtime = runtime; }
    // Whether vibrations are wanted (the game's vibration switch); without one they always are.
    void SetVibrationSwitch(std::function<bool()> isOn) { _vibrationOn = std::move(isOn); }
    // Called after the page was hidden and the app paused (to save and write the data out).
    void SetOnHidden(std::function<void()> onHidden) { _onHidden = std::move(onHidden); }
    // No game frame runs while the page is hidden or the context is lost.
    bool IsSuspended() const { return _hidden || _contextLost || _sideways; }
    // A touch device held sideways (the viewport wider than high).
    bool IsSideways() const { return _sideways; }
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
    void SetSideways(bool sideways);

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
    bool _sideways = false;
    bool _tracedSideways = false;  // the trace starts upright
    std::optional<bool> _pauseToDeliver;
};

}  // namespace Web
