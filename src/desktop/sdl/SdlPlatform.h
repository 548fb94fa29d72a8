#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/sdl/SdlEventTranslator.h"
#include "engine/Input.h"
#include "engine/Platform.h"

struct SDL_Window;

namespace Engine {
class NullAudioDevice;
}

namespace Desktop {

class GlRenderDevice;
class OffscreenFrameLimiter;
class OpenAlDevice;

struct SdlPlatformOptions {
    // Window points, portrait like the phone; a window too big for the display opens smaller
    // (FitWindowSize), offscreen frames keep it exactly.
    glm::ivec2 size{720, 1280};
    std::string title = "Glassfall";
    // Draw into SDL's offscreen driver (EGL, no display needed), for screenshots and tests.
    bool offscreen = false;
    bool vsync = true;
    // Play through OpenAL; off gives a silent device.
    bool audio = true;
    // Skip OpenGL ES and take the desktop GL 3.3 core fallback (to test it, or for a driver whose
    // ES is broken).
    bool desktopGl = false;
};

// The desktop backend: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core when
// the driver has no ES), the GL renderer and OpenAL sound. Losing the focus or the window going out
// of sight pauses the app until both are back; closing the window pauses it first (so progress is
// saved) and then quits.
class SdlPlatform final : public Engine::Platform {
public:
    // None, with the reason in `error`, when SDL, the window or the GL context cannot be had.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options,
                                               std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    const char* Name() const override { return "sdl"; }
    void PollEvents(Engine::Runtime& runtime) override;
    glm::ivec2 ScreenSize() const override;
    bool TouchSupported() const override { return _translator.TouchDevicePresent(); }
    Engine::RenderDevice& GetRenderDevice() override;
    Engine::AudioDevice& GetAudioDevice() override;
    void Present() override;
    void WaitForEvents(double maxSeconds) override;
    // Printed on the terminal and copied to the clipboard.
    void Share(const std::string& text) override;

    // Scripted input and pauses, delivered at the start of the next frame after the window's own.
    void QueueInput(const Engine::InputEvent& event) { _queued.push_back({false, false, event}); }
    void QueuePause(bool paused) { _queued.push_back({true, paused, {}}); }

    // While the window system has the app paused no frame runs: this draws the frame as it
    // stood (the game's pause menu included, when it shows) and shows it.
    void PresentPausedFrame(Engine::Runtime& runtime);
    void ToggleFullscreen();
    bool IsFullscreen() const;

    GlRenderDevice& Renderer() { return *_renderer; }
    SDL_Window* Window() const { return _window; }
    bool IsEs() const { return _isEs; }
    // Whether presenting waits for the display; without it the runner paces the frames itself.
    bool HasVsync() const { return _vsync; }
    // What the GL says it is, for the log and bug reports.
    std::string Describe() const;

private:
    SdlPlatform() = default;
    void RefreshScreen();

    struct Queued {
        bool isPause;
        bool paused;
        Engine::InputEvent input;
    };
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _isEs = true;
    bool _vsync = false;
    bool _ownsSdl = false;
    std::unique_ptr<GlRenderDevice> _renderer;
    std::unique_ptr<OffscreenFrameLimiter> _offscreenFrames;
    std::unique_ptr<OpenAlDevice> _openAl;
    std::unique_ptr<Engine::NullAudioDevice> _silence;
    SdlEventTranslator _translator;
    std::vector<Queued> _queued;
};

}  // namespace Desktop
