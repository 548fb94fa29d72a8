#include "main/DesktopRunner.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <limits>

#include "desktop/gl/GlRenderDevice.h"
#include "desktop/image/PngFile.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/Runtime.h"
#include "main/Autoplay.h"
#include "main/ChildProcessProvenBoards.h"
#include "main/FrameStatsWindow.h"
#include "main/HeadlessRunner.h"
#include "main/RunLoop.h"
#include "main/RunLoopTools.h"
#include "main/ScriptPlayer.h"
#include "main/StreamTraceOut.h"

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
// A paused window wakes at least this often even when no event comes.
constexpr double PAUSED_WAIT_SECONDS = 0.1;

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

bool DesktopRunsInThisProcess() {
    return true;
}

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
    // Found in runtimes of its own, before this run's runtime exists.
    const Solver::PlanBook plans =
        options.autoplay ? SolveAutoplayPlans(options) : Solver::PlanBook{};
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
    // Offscreen frames follow the --dt clock, so there the daily board is made only when asked
    // for and waited for; in the window it comes beside the frames. A recording does not hold
    // it, so a run that records or replays has none.
    const bool recorded = !options.recordPath.empty() || options.replay != nullptr;
    if ((!capture || !options.dailyDate.empty()) && !recorded) {
        platform->SetProvenBoards(MakeDailyBoardService(options, capture));
    }

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = options.dataDir;
    runtimeOptions.assetsPath = options.assetsDir;
    runtimeOptions.seed = options.seed;
    Engine::Runtime runtime(*platform, runtimeOptions);
    Engine::Trace& trace = runtime.GetTrace();

    Desktop::SdlPlatform& sdl = *platform;
    sdl.Renderer().SetUiDrawn(!options.screenshotSceneOnly);
    if (options.scenePixels >= 0) {
        sdl.Renderer().SetScenePixelBudget(options.scenePixels);
    }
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
    RunLoopSettings settings;
    settings.frameLimit = std::numeric_limits<long long>::max();
    settings.keepRunningWithEmptyScript = !capture;
    settings.flushEachTraceLine = true;  // a watcher (the window test) reads it live
    // A player's window teaches the first play; a scripted or autoplayed one keeps the meaning
    // its script had before the lesson, unless asked.
    settings.lesson =
        options.lesson || (!options.noLesson && script == nullptr && !options.autoplay);
    if (options.autoplay) {
        settings.autoplayPlans = &plans;
    }
    settings.tools = &CommandLineRunLoopTools();
    StreamTraceOut traceLines(traceOut);
    RunLoop loop(options, script, runtime, std::move(hooks), traceLines, settings);
    const glm::ivec2 screen = platform->ScreenSize();
    Engine::LogInfo("Window {}x{}: {}", screen.x, screen.y, platform->Describe());
    trace.Emit(
        "window",
        {{"width", screen.x},
         {"height", screen.y},
         {"driver", SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : ""},
         {"es", platform->IsEs()}});
    if (!loop.Start()) {
        return loop.Status();
    }

    const bool frameStats = IsSet("GLASSFALL_FRAME_STATS");
    FrameStatsWindow frameWindow;
    FrameClock clock;
    for (;;) {
        // A pause the game holds (its menu) keeps the window's pace: the menu takes clicks.
        const bool paused = runtime.GetApplication().IsPausedByPlatform();
        if (paused && !capture) {
            // In the background: sleep until the window system has something to say.
            platform->WaitForEvents(PAUSED_WAIT_SECONDS);
        } else if (!capture && !platform->HasVsync()) {
            // Offscreen runs are repeatable, on the fixed step; a window runs on the wall clock.
            clock.WaitUntil(MIN_FRAME_SECONDS);
        }
        const bool first = loop.FrameIndex() == 0;
        const double lap = clock.Lap();
        const Uint64 stepStart = SDL_GetPerformanceCounter();
        if (!loop.Frame(capture || first ? options.dt : lap)) {
            break;
        }
        if (!capture && runtime.GetApplication().IsPausedByPlatform()) {
            // No frame runs while the window is away; it keeps the frame it froze on.
            platform->PresentPausedFrame(runtime);
        }
        if (frameStats && !runtime.GetApplication().IsPaused()) {
            frameWindow.Add(static_cast<double>(SDL_GetPerformanceCounter() - stepStart) /
                                static_cast<double>(SDL_GetPerformanceFrequency()),
                            sdl.Renderer().LastFrame().drawCalls);
            if (first || frameWindow.Frames() >= FRAME_STATS_WINDOW) {
                frameWindow.EmitAndReset(trace);
            }
        }
    }
    int status = loop.Status();
    traceOut.flush();
    if (status == EXIT_OK && failedShots > 0) {
        status = EXIT_FAILURE_RUN;
    }
    return status;
}

}  // namespace Glassfall
