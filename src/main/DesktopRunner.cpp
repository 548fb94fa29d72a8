#include "main/DesktopRunner.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <limits>

#include "desktop/gl/GlRenderDevice.h"
#include "desktop/image/PngFile.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/Runtime.h"
#include "main/AppScenes.h"
#include "main/FrameStatsWindow.h"
#include "main/HeadlessRunner.h"
#include "main/ScriptPlayer.h"

namespace Glassfall {

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Without X or Wayland SDL would quietly fall back to its offscreen driver and run an invisible
// game; a video driver chosen explicitly (SDL_VIDEODRIVER) is the user's call.
bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}

void ExplainNoWindow(const std::string& error) {
    std::cerr << "glassfall: cannot open the game window: " << error << '\n';
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::cerr << "glassfall: there is no display here (DISPLAY and WAYLAND_DISPLAY are "
                     "unset). Run it on a desktop, under Xvfb (xvfb-run ./run play), headless "
                     "(--headless), or render pictures offscreen (--screenshot DIR --script "
                     "FILE).\n";
    }
}

// Without vsync a window would spin as fast as it can; a phone's 60 frames a second is plenty.
constexpr double MIN_FRAME_SECONDS = 1.0 / 60.0;

// The seconds since the last call, from SDL's high-resolution counter.
class FrameClock {
public:
    FrameClock() : _last(SDL_GetPerformanceCounter()) {}
    double Lap() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds =
            static_cast<double>(now - _last) / static_cast<double>(SDL_GetPerformanceFrequency());
        _last = now;
        return seconds;
    }
    // Sleeps until `seconds` have passed since the last lap.
    void WaitUntil(double seconds) const {
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _last) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        if (elapsed < seconds) {
            SDL_Delay(static_cast<Uint32>((seconds - elapsed) * 1000.0));
        }
    }

private:
    Uint64 _last;
};

}  // namespace

int RunDesktop(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut) {
    const bool capture = !options.screenshotDir.empty();
    if (capture) {
        std::error_code error;
        std::filesystem::create_directories(options.screenshotDir, error);
        if (error) {
            std::cerr << "glassfall: cannot make the screenshot folder '"
                      << options.screenshotDir.string() << "': " << error.message() << '\n';
            return EXIT_USAGE;
        }
    }
    if (!capture && !HasDisplay()) {
        ExplainNoWindow("no display");
        return EXIT_FAILURE_RUN;
    }
    Desktop::SdlPlatformOptions platformOptions;
    platformOptions.size = options.screen;
    platformOptions.offscreen = capture;
    platformOptions.vsync = !capture;
    platformOptions.audio = !capture;
    std::string error;
    std::unique_ptr<Desktop::SdlPlatform> platform =
        Desktop::SdlPlatform::Create(platformOptions, error);
    if (platform == nullptr) {
        ExplainNoWindow(error);
        return EXIT_FAILURE_RUN;
    }

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = options.dataDir;
    runtimeOptions.assetsPath = options.assetsDir;
    runtimeOptions.seed = options.seed;
    Engine::Runtime runtime(*platform, runtimeOptions);
    Engine::Trace& trace = runtime.GetTrace();

    Desktop::SdlPlatform& sdl = *platform;
    ScriptHooks hooks;
    hooks.queueInput = [&sdl](const Engine::InputEvent& event) { sdl.QueueInput(event); };
    hooks.queuePause = [&sdl](bool paused) { sdl.QueuePause(paused); };
    int failedShots = 0;
    hooks.screenshot = [&](const std::string& name) {
        if (!capture) {
            return;
        }
        // The state is the end of the last frame; drawing it again gives that frame exactly.
        sdl.Renderer().RenderFrame(runtime);
        const Engine::PixelImage image = sdl.Renderer().Capture(sdl.ScreenSize());
        Engine::PixelImage opaque = image;
        for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) {
            opaque.pixels[i] = 255;
        }
        const std::filesystem::path path = options.screenshotDir / (name + ".png");
        std::string problem;
        if (!Desktop::PngFile::Write(path, opaque, problem)) {
            Engine::LogError("Screenshot '{}' failed: {}", name, problem);
            ++failedShots;
            return;
        }
        const Desktop::FrameStats& stats = sdl.Renderer().LastFrame();
        trace.Emit("screenshot", {{"name", name},
                                  {"path", path.string()},
                                  {"drawCalls", stats.drawCalls},
                                  {"width", image.width},
                                  {"height", image.height}});
    };
    const RunnerScript empty;
    ScriptPlayer player(script != nullptr ? *script : empty, runtime, std::move(hooks));
    trace.AddListener([&](const nlohmann::ordered_json& event) {
        if (options.trace) {
            traceOut << Engine::Trace::Text(event) << '\n';
            traceOut.flush();  // a watcher (the window test) reads it live
        }
        player.Observe(event);
    });
    runtime.GetLog().AddListener([&trace](Engine::LogLevel level, const std::string& text) {
        if (level != Engine::LogLevel::Info) {
            trace.Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
        }
    });
    const glm::ivec2 screen = platform->ScreenSize();
    Engine::LogInfo("Window {}x{}: {}", screen.x, screen.y, platform->Describe());
    trace.Emit(
        "window",
        {{"width", screen.x},
         {"height", screen.y},
         {"driver", SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : ""},
         {"es", platform->IsEs()}});

    RegisterAppScenes(runtime);
    const std::string first = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!runtime.GetScenes().LoadAdditiveAsync(first).IsValid()) {
        return EXIT_FAILURE_RUN;
    }

    const long long limit = options.frames.value_or(std::numeric_limits<long long>::max());
    const bool frameStats = IsSet("GLASSFALL_FRAME_STATS");
    FrameStatsWindow frameWindow;
    FrameClock clock;
    int status = EXIT_OK;
    for (long long frame = 0;; ++frame) {
        const ScriptPlayer::Status scriptStatus = player.Advance();
        if (scriptStatus == ScriptPlayer::Status::Quit) {
            break;
        }
        if (frame >= limit) {
            status = (script != nullptr && !player.IsFinished()) ? EXIT_FRAMES_EXHAUSTED : EXIT_OK;
            break;
        }
        // Offscreen runs are repeatable, on the fixed step; a window runs on the wall clock.
        if (!capture && !platform->HasVsync()) {
            clock.WaitUntil(MIN_FRAME_SECONDS);
        }
        const double lap = clock.Lap();
        const Uint64 stepStart = SDL_GetPerformanceCounter();
        runtime.Step(capture || frame == 0 ? options.dt : lap);
        if (frameStats) {
            frameWindow.Add(static_cast<double>(SDL_GetPerformanceCounter() - stepStart) /
                                static_cast<double>(SDL_GetPerformanceFrequency()),
                            sdl.Renderer().LastFrame().drawCalls);
            if (frame == 0 || frameWindow.Frames() >= FRAME_STATS_WINDOW) {
                frameWindow.EmitAndReset(trace);
            }
        }
        player.AfterFrame();
        if (runtime.GetApplication().IsQuitRequested()) {
            status = runtime.GetApplication().ExitCode();
            break;
        }
        if (script != nullptr && scriptStatus == ScriptPlayer::Status::Finished &&
            player.IsFinished()) {
            // A script in an open window ends the run too, once its last line is done.
            if (capture || script->Commands().size() > 0) {
                break;
            }
        }
    }
    traceOut.flush();
    if (status == EXIT_OK && failedShots > 0) {
        status = EXIT_FAILURE_RUN;
    }
    return status;
}

}  // namespace Glassfall
