// The page's program: the app on the browser backend, one frame per animation frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "desktop/gl/GlRenderDevice.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "main/AppScenes.h"
#include "main/FrameStatsWindow.h"
#include "web/TestHooks.h"
#include "web/WebPlatform.h"

namespace {

// The page's start-up script (web/js) answers these.
EM_JS(int, IsTestPage, (), { return Module.glassfall.isTestPage() ? 1 : 0; });
EM_JS(int, WantsFrameStats, (), { return Module.glassfall.wantsFrameStats() ? 1 : 0; });
EM_JS(void, TraceToPage, (const char* json), { Module.glassfall.trace(UTF8ToString(json)); });
EM_JS(void, WriteDataOut, (), { Module.glassfall.writeDataOut(); });
EM_JS(void, FirstFrameShown, (), { Module.glassfall.firstFrameShown(); });
EM_JS(void, ShowFailure, (const char* text), { Module.glassfall.showFailure(UTF8ToString(text)); });

// The folders the page's start-up script mounts: the preloaded assets and the saves, which it
// has read in from IndexedDB before main runs.
constexpr const char* ASSETS_FOLDER = "/assets";
constexpr const char* DATA_FOLDER = "/data";
// The first frame has no previous one to measure from.
constexpr double FIRST_FRAME_SECONDS = 1.0 / 60.0;

// Everything the page's life needs; made once in main and never destroyed, since the page
// lives on after main returns.
struct WebApp {
    std::unique_ptr<Web::WebPlatform> platform;
    std::unique_ptr<Engine::Runtime> runtime;
    double lastFrameMilliseconds = 0.0;
    bool firstFrame = true;
    bool writeOutAfterFrame = false;
    // The test page with ?frameStats: `frameStats` trace events as the desktop window gives them.
    bool frameStats = false;
    Glassfall::FrameStatsWindow frameWindow;
};

bool IsVibrationOn() {
    Project::SceneManager* manager = Project::SceneManager::Instance();
    const Project::CommonData* data = manager != nullptr ? manager->GetCommonData() : nullptr;
    return data != nullptr && data->isVibrationOn;
}

EM_BOOL Frame(double nowMilliseconds, void* userData) {
    WebApp& app = *static_cast<WebApp*>(userData);
    if (app.platform->IsSuspended()) {
        // No game frame while hidden or without GL; the platform still hears the browser.
        app.platform->PollEvents(*app.runtime);
        app.lastFrameMilliseconds = nowMilliseconds;
        return EM_TRUE;
    }
    const double seconds = app.firstFrame ? FIRST_FRAME_SECONDS
                                          : (nowMilliseconds - app.lastFrameMilliseconds) / 1000.0;
    app.lastFrameMilliseconds = nowMilliseconds;
    const double stepStart = emscripten_get_now();
    app.runtime->Step(seconds);
    if (app.frameStats) {
        app.frameWindow.Add((emscripten_get_now() - stepStart) / 1000.0,
                            app.platform->Renderer().LastFrame().drawCalls);
        if (app.firstFrame || app.frameWindow.Frames() >= Glassfall::FRAME_STATS_WINDOW) {
            app.frameWindow.EmitAndReset(app.runtime->GetTrace());
        }
    }
    if (app.firstFrame) {
        app.firstFrame = false;
        FirstFrameShown();
    }
    if (app.writeOutAfterFrame) {
        app.writeOutAfterFrame = false;
        WriteDataOut();
    }
    if (app.runtime->GetApplication().IsQuitRequested()) {
        const std::string text = fmt::format("The game stopped (status {}); reload the page",
                                             app.runtime->GetApplication().ExitCode());
        ShowFailure(text.c_str());
        return EM_FALSE;
    }
    return EM_TRUE;
}

}  // namespace

// The test page's tileScreenPoint: the CSS-pixel point of board cell (x, y), written to `out`;
// false without a match.
extern "C" EMSCRIPTEN_KEEPALIVE int glassfall_tile_screen_point(int x, int y, float* out) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    auto* platform =
        runtime != nullptr ? dynamic_cast<Web::WebPlatform*>(&runtime->GetPlatform()) : nullptr;
    const std::optional<glm::vec2> point = Web::TileScreenPoint(x, y);
    if (platform == nullptr || !point) {
        return 0;
    }
    out[0] = point->x / platform->PixelRatio();
    out[1] = point->y / platform->PixelRatio();
    return 1;
}

// The page script's answer to a write of the data folder to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void glassfall_data_written(int ok) {
    if (Engine::Runtime* runtime = Engine::Runtime::Instance()) {
        runtime->GetTrace().Emit("storage", {{"op", "written"}, {"ok", ok != 0}});
    }
}

// pagehide has no html5.h callback; the page script forwards it.
extern "C" EMSCRIPTEN_KEEPALIVE void glassfall_page_hidden() {
    if (Engine::Runtime* runtime = Engine::Runtime::Instance()) {
        if (auto* platform = dynamic_cast<Web::WebPlatform*>(&runtime->GetPlatform())) {
            platform->OnVisibility(true);
        }
    }
}

int main() {
    auto* app = new WebApp();  // lives as long as the page
    std::string error;
    app->platform = Web::WebPlatform::Create("#canvas", error);
    if (app->platform == nullptr) {
        Engine::LogError("The game cannot start here: {}", error);
        ShowFailure(("The game cannot start here: " + error).c_str());
        return 1;
    }
    Engine::RuntimeOptions options;
    options.dataPath = DATA_FOLDER;
    options.assetsPath = ASSETS_FOLDER;
    app->runtime = std::make_unique<Engine::Runtime>(*app->platform, options);
    Engine::Runtime& runtime = *app->runtime;
    app->platform->Attach(&runtime);
    app->platform->SetVibrationSwitch(&IsVibrationOn);
    app->platform->SetOnHidden([app] {
        app->writeOutAfterFrame = false;
        WriteDataOut();
    });

    Engine::Trace& trace = runtime.GetTrace();
    const bool testPage = IsTestPage() != 0;
    app->frameStats = testPage && WantsFrameStats() != 0;
    trace.AddListener([app, testPage](const nlohmann::ordered_json& event) {
        if (testPage) {
            TraceToPage(event.dump().c_str());
        }
        // A completed save goes out to IndexedDB once the frame that made it is over.
        if (event.value("event", "") == "save") {
            app->writeOutAfterFrame = true;
        }
    });
    runtime.GetLog().AddListener([app](Engine::LogLevel level, const std::string& text) {
        if (level != Engine::LogLevel::Info) {
            app->runtime->GetTrace().Emit("log",
                                          {{"level", Engine::LogLevelName(level)}, {"text", text}});
        }
    });
    Engine::LogInfo("Canvas {}x{}: {}", app->platform->ScreenSize().x,
                    app->platform->ScreenSize().y, app->platform->Describe());

    Glassfall::RegisterAppScenes(runtime);
    if (!runtime.GetScenes().LoadAdditiveAsync(Glassfall::FirstSceneName()).IsValid()) {
        ShowFailure("The game cannot start: its first scene is missing");
        return 1;
    }
    emscripten_request_animation_frame_loop(&Frame, app);
    return 0;
}
