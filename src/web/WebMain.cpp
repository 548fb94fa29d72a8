// The page's program: the app on the browser backend, one frame per animation frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "GameSounds.h"
#include "desktop/gl/GlRenderDevice.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "main/FrameStatsWindow.h"
#include "main/RunLoop.h"
#include "persistence/PlayerPrefs.h"
#include "web/PageTraceOut.h"
#include "web/TestHooks.h"
#include "web/WebPlatform.h"
#include "web/WebProvenBoards.h"

namespace {

// The page's start-up script (web/js) answers these.
EM_JS(int, IsTestPage, (), { return Module.glassfall.isTestPage() ? 1 : 0; });
EM_JS(int, WantsFrameStats, (), { return Module.glassfall.wantsFrameStats() ? 1 : 0; });
EM_JS(void, WriteDataOutNow, (), { Module.glassfall.writeDataOut(); });
// The test page teaches a first play only when asked (?test&lesson), as the headless runner does.
EM_JS(int, WantsLesson, (),
      { return new URLSearchParams(window.location.search).has('lesson') ? 1 : 0; });
EM_JS(void, FirstFrameShown, (), { Module.glassfall.firstFrameShown(); });
// web/js/saveLock.js: whether this tab holds the save's Web Lock (taken before main runs).
EM_JS(int, OwnsSave, (),
      { return !Module.glassfallSaveLock || Module.glassfallSaveLock.held ? 1 : 0; });
EM_JS(void, ShowFailure, (const char* text), { Module.glassfall.showFailure(UTF8ToString(text)); });

// The folders the page's start-up script mounts: the preloaded assets and the saves, which it
// has read in from IndexedDB before main runs.
constexpr const char* ASSETS_FOLDER = "/assets";
constexpr const char* DATA_FOLDER = "/data";
// Everything the page's life needs; made once in main and never destroyed, since the page
// lives on after main returns.
struct WebApp {
    Glassfall::RunnerOptions options;
    std::unique_ptr<Web::WebPlatform> platform;
    std::unique_ptr<Engine::Runtime> runtime;
    Web::PageTraceOut traceOut;
    std::unique_ptr<Glassfall::RunLoop> loop;
    double lastFrameMilliseconds = 0.0;
    bool firstFrame = true;
    // The next of the game's sounds to look at for a music track still to make.
    std::size_t nextMusic = 0;
    bool musicPending = true;
    bool writeOutAfterFrame = false;
    // The test page with ?frameStats: `frameStats` trace events as the desktop window gives them.
    bool frameStats = false;
    Glassfall::FrameStatsWindow frameWindow;
};

// The sounds and the music are made here, in memory, rather than fetched: synthesized samples
// take a moment and no bytes over the network, where the clips would be most of the download.
// They are written where the build puts them for the desktop, and the game reads them as usual.
// The effects are made before the first frame; the music, which takes longer, one track a frame
// right after it, well before the home view asks for its track.
bool IsMusic(const Synth::GameSound& sound) {
    return std::string_view(sound.file).starts_with("BGM/");
}

void WriteGameSound(const Synth::GameSound& sound) {
    const std::filesystem::path path = std::filesystem::path(ASSETS_FOLDER) / "Common" / sound.file;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const auto clip =
        Engine::AudioClip::Create(path.stem().string(), sound.sampleRate, 1, sound.synthesize());
    if (clip == nullptr || !Engine::WavWriter::WriteFile(path, *clip)) {
        Engine::LogError("The sound {} cannot be made; the game plays without it", sound.file);
    }
}

// A tab that does not own the save writes nothing back to IndexedDB either: its folder holds
// what it read at start, older than the owner's saves.
void WriteDataOut() {
    if (OwnsSave() != 0) {
        WriteDataOutNow();
    }
}

// Writes the next music track not written yet; false when there is none left.
bool WriteNextMusic(std::size_t& next) {
    const std::vector<Synth::GameSound>& sounds = Synth::GameSounds();
    while (next < sounds.size() && !IsMusic(sounds[next])) {
        ++next;
    }
    if (next == sounds.size()) {
        return false;
    }
    WriteGameSound(sounds[next++]);
    return true;
}

bool IsVibrationOn() {
    Project::SceneManager* manager = Project::SceneManager::Instance();
    const Project::CommonData* data = manager != nullptr ? manager->GetCommonData() : nullptr;
    return data != nullptr && data->isVibrationOn;
}

EM_BOOL Frame(double nowMilliseconds, void* userData) {
    WebApp& app = *static_cast<WebApp*>(userData);
    if (!app.firstFrame && app.musicPending) {
        app.musicPending = WriteNextMusic(app.nextMusic);
    }
    // The first frame has no previous one to measure from. While the page is hidden or has no GL
    // the app is paused, and a paused runtime only polls the platform until the resume.
    const double seconds =
        app.firstFrame ? app.options.dt : (nowMilliseconds - app.lastFrameMilliseconds) / 1000.0;
    app.lastFrameMilliseconds = nowMilliseconds;
    const double stepStart = emscripten_get_now();
    const bool goesOn = app.loop->Frame(seconds);
    if (app.frameStats && !app.platform->IsSuspended()) {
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
    if (!goesOn) {
        const std::string text =
            fmt::format("The game stopped (status {}); reload the page", app.loop->Status());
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

// The test page's tileShotRefusal: what a tap on board cell (x, y) would do now ("none" when it
// shoots it); null without a match.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glassfall_tile_shot_refusal(int x, int y) {
    return Web::TileShotRefusal(x, y);
}

// The test page's buttonScreenPoint: the CSS-pixel centre of the button `name` (the names of
// the runner's tap-button), written to `out`; false when it does not show.
extern "C" EMSCRIPTEN_KEEPALIVE int glassfall_button_screen_point(const char* name, float* out) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    auto* platform =
        runtime != nullptr ? dynamic_cast<Web::WebPlatform*>(&runtime->GetPlatform()) : nullptr;
    if (platform == nullptr || name == nullptr) {
        return 0;
    }
    const std::optional<glm::vec2> point = Web::ButtonScreenPoint(name);
    if (!point) {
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
    for (const Synth::GameSound& sound : Synth::GameSounds()) {
        if (!IsMusic(sound)) {
            WriteGameSound(sound);
        }
    }
    // One game to a save: the tab that holds the save's Web Lock saves; another one says so and
    // plays on without saving (the store logs it at its first use).
    PlayerPrefs::SetSaveOwnerProbe([] { return OwnsSave() != 0; });
    app->platform->SetProvenBoards(std::make_unique<Web::WebProvenBoards>());
    // The page's run: no script, the trace to the test page, until the game quits.
    app->options.dataDir = DATA_FOLDER;
    app->options.assetsDir = ASSETS_FOLDER;
    app->options.trace = IsTestPage() != 0;
    app->frameStats = app->options.trace && WantsFrameStats() != 0;
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = app->options.dataDir;
    runtimeOptions.assetsPath = app->options.assetsDir;
    app->runtime = std::make_unique<Engine::Runtime>(*app->platform, runtimeOptions);
    Engine::Runtime& runtime = *app->runtime;
    app->platform->Attach(&runtime);
    app->platform->SetVibrationSwitch(&IsVibrationOn);
    app->platform->SetOnHidden([app] {
        app->writeOutAfterFrame = false;
        WriteDataOut();
    });
    Glassfall::RunLoopSettings settings;
    settings.frameLimit = std::numeric_limits<long long>::max();
    settings.keepRunningWithEmptyScript = true;
    settings.lesson = !app->options.trace || WantsLesson() != 0;
    app->loop = std::make_unique<Glassfall::RunLoop>(
        app->options, nullptr, runtime, Glassfall::ScriptHooks{}, app->traceOut, settings);
    // A completed save goes out to IndexedDB once the frame that made it is over.
    runtime.GetTrace().AddListener([app](const nlohmann::ordered_json& event) {
        if (event.value("event", "") == "save") {
            app->writeOutAfterFrame = true;
        }
    });
    Engine::LogInfo("Canvas {}x{}: {}", app->platform->ScreenSize().x,
                    app->platform->ScreenSize().y, app->platform->Describe());
    if (!app->loop->Start()) {
        ShowFailure("The game cannot start: its first scene is missing");
        return 1;
    }
    emscripten_request_animation_frame_loop(&Frame, app);
    return 0;
}
