#include "desktop/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "desktop/DriverLeakGuard.h"
#include "desktop/gl/GlRenderDevice.h"
#include "desktop/openal/OpenAlDevice.h"
#include "desktop/sdl/OffscreenFrameLimiter.h"
#include "desktop/sdl/WindowFit.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/platform/headless/NullAudioDevice.h"

namespace Desktop {

namespace {

void* LoadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options,
                                                 std::string& error) {
    const DriverLeakGuard guard;
    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // One input source: no mouse copies of touches, no touch copies of the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A click that gives the window focus is still a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = fmt::format("cannot start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    platform->_ownsSdl = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) {
        flags &= ~static_cast<Uint32>(SDL_WINDOW_RESIZABLE);
    }
    // A 1280-point-high window does not fit a 1080p desktop: shrink it, keeping the portrait shape.
    // Offscreen frames keep the size asked for: pictures and tests depend on it.
    glm::ivec2 size = options.size;
    SDL_Rect usable{};
    if (!options.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = FitWindowSize(size, {usable.w, usable.h});
    }
    // The window is made once per kind of context: SDL picks the GL library at window creation.
    std::vector<bool> kinds = {true, false};
    if (options.desktopGl) {
        kinds = {false};
    }
    for (const bool es : kinds) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        platform->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
        if (platform->_window == nullptr) {
            error = fmt::format("cannot open a window: {}", SDL_GetError());
            continue;
        }
        platform->_context = SDL_GL_CreateContext(platform->_window);
        if (platform->_context != nullptr) {
            platform->_isEs = es;
            break;
        }
        error = fmt::format("no OpenGL {} context: {}", es ? "ES 3.0" : "3.3 core", SDL_GetError());
        SDL_DestroyWindow(platform->_window);
        platform->_window = nullptr;
    }
    if (platform->_context == nullptr) {
        return nullptr;
    }
    error.clear();
    SDL_GL_MakeCurrent(platform->_window, platform->_context);
    if (options.vsync && SDL_GL_SetSwapInterval(1) == 0) {
        platform->_vsync = true;
    } else if (options.vsync) {
        Engine::LogInfo("No vsync here ({}); the frames are paced by the clock", SDL_GetError());
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    platform->_renderer = std::make_unique<GlRenderDevice>(&LoadGl, platform->_isEs);
    if (!platform->_renderer->Ready()) {
        error = "the GL renderer cannot start (see the log)";
        return nullptr;
    }
    if (options.offscreen) {
        platform->_offscreenFrames = std::make_unique<OffscreenFrameLimiter>(&LoadGl);
    }
    if (options.audio) {
        platform->_openAl = OpenAlDevice::Open();
    } else {
        platform->_silence = std::make_unique<Engine::NullAudioDevice>();
    }
    platform->_translator.SetTouchDevicePresent(SDL_GetNumTouchDevices() > 0);
    platform->RefreshScreen();
    return platform;
}

SdlPlatform::~SdlPlatform() {
    const DriverLeakGuard guard;
    _offscreenFrames.reset();
    _renderer.reset();
    _openAl.reset();
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    if (_ownsSdl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

std::string SdlPlatform::Describe() const {
    const GlApi& gl = _renderer->Gl();
    auto text = [&gl](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(gl.GetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    return fmt::format("{} on {} ({})", text(GL_VERSION), text(GL_RENDERER),
                       SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "?");
}

void SdlPlatform::PresentPausedFrame(Engine::Runtime& runtime) {
    if (_renderer == nullptr) {
        return;
    }
    _renderer->RenderFrame(runtime);
    Present();
}

bool SdlPlatform::IsFullscreen() const {
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::ToggleFullscreen() {
    if (_window == nullptr || _offscreenFrames != nullptr) {
        return;
    }
    const bool fullscreen = !IsFullscreen();
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Engine::LogWarning("Cannot {} fullscreen: {}", fullscreen ? "go" : "leave", SDL_GetError());
        return;
    }
    RefreshScreen();
    if (Engine::Runtime* runtime = Engine::Runtime::Instance()) {
        const glm::ivec2 size = ScreenSize();
        runtime->GetTrace().Emit("fullscreen",
                                 {{"on", fullscreen}, {"width", size.x}, {"height", size.y}});
    }
}

void SdlPlatform::RefreshScreen() {
    int pointsW = 0;
    int pointsH = 0;
    SDL_GetWindowSize(_window, &pointsW, &pointsH);
    const glm::ivec2 drawable = ScreenSize();
    const glm::vec2 scale = pointsW > 0 && pointsH > 0
                                ? glm::vec2(drawable) / glm::vec2(pointsW, pointsH)
                                : glm::vec2(1.0f);
    _translator.SetScreen(scale, drawable);
}

glm::ivec2 SdlPlatform::ScreenSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return {width, height};
}

Engine::RenderDevice& SdlPlatform::GetRenderDevice() {
    return *_renderer;
}

Engine::AudioDevice& SdlPlatform::GetAudioDevice() {
    if (_openAl != nullptr) {
        return *_openAl;
    }
    return *_silence;
}

void SdlPlatform::WaitForEvents(double maxSeconds) {
    if (!_queued.empty()) {
        return;  // a scripted event is already waiting
    }
    // A null event leaves whatever arrives in the queue for the next poll.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(maxSeconds * 1000.0));
}

void SdlPlatform::Present() {
    SDL_GL_SwapWindow(_window);
    if (_offscreenFrames != nullptr) {
        // Swapping an offscreen (pbuffer) surface does nothing, not even a flush: without one the
        // driver would keep every frame's commands and buffers queued, and without a wait it
        // would fall ever further behind.
        _offscreenFrames->EndFrame();
    }
}

void SdlPlatform::PollEvents(Engine::Runtime& runtime) {
    SdlEventTranslator::Actions actions;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            RefreshScreen();
        }
        if (event.type == SDL_FINGERDOWN && !_translator.TouchDevicePresent() &&
            event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            _translator.SetTouchDevicePresent(true);  // a touch screen plugged in while we run
        }
        _translator.Translate(event, actions);
    }
    if (actions.toggleFullscreen) {
        ToggleFullscreen();
    }
    if (actions.cancelInput) {
        runtime.GetInput().CancelAll();
    }
    // A paused runtime drops input, and this frame's events come as one batch: coming back goes
    // first, so the click that brings the window back into focus reaches the game, and going
    // away goes last, after what was touched before it.
    if (actions.pause && !*actions.pause) {
        runtime.SetPaused(false);
    }
    for (const Engine::InputEvent& input : actions.input) {
        runtime.GetInput().Push(input);
    }
    // Esc is the player's back key: the game opens its pause menu on it, or closes it.
    if (actions.togglePause) {
        Engine::InputEvent back;
        back.kind = Engine::InputEvent::Kind::Back;
        runtime.GetInput().Push(back);
    }
    if (actions.pause && *actions.pause) {
        runtime.SetPaused(true);
    }
    auto queued = std::move(_queued);
    _queued.clear();
    for (const Queued& item : queued) {
        if (item.isPause) {
            runtime.SetPaused(item.paused);
        } else {
            runtime.GetInput().Push(item.input);
        }
    }
    if (actions.quit) {
        // Pause first: that is when the game saves, so closing the window loses nothing.
        runtime.SetPaused(true);
        runtime.GetApplication().Quit(0);
    }
}

}  // namespace Desktop

namespace Desktop {

void SdlPlatform::Share(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Engine::LogWarning("The share line could not be copied to the clipboard: {}",
                           SDL_GetError());
    }
}

}  // namespace Desktop
