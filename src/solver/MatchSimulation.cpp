#include "solver/MatchSimulation.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"
#include "game/board/TilePattern.h"
#include "solver/PlanPlayer.h"

namespace Solver {

namespace {

// A data folder of its own for each simulation, so no save of the player's is read or written.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glassfall-solve-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer. On
        // failure the path stays empty, which the caller checks.
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~ScratchDir() {
        if (!_path.empty()) {
            // The error_code overload reports a failed removal without throwing a filesystem error
            // out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(_path, ignored);
        }
    }
    // A copy would delete the same folder a second time, perhaps while the other owner still uses
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Boot, the fades and the home view come first; they take a few seconds of game time.
constexpr double START_UP_SECONDS = 30.0;

}  // namespace

SimulationResult SimulateMatch(const Project::TilePattern& pattern, const ShotPlan& plan,
                               const SimulationOptions& options) {
    SimulationResult result;
    ScratchDir data;
    if (data.Path().empty()) {
        result.failure = "no scratch folder for the simulation could be made";
        return result;
    }
    Engine::HeadlessPlatform platform(options.screen, true);
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = data.Path();
    runtimeOptions.assetsPath = options.assetsDir;
    runtimeOptions.seed = options.seed;
    runtimeOptions.echoLogToStderr = false;
    Engine::Runtime runtime(platform, runtimeOptions);

    PlanPlayer::Settings settings;
    settings.plans[std::string(pattern.Name())] = plan;
    settings.boardOverride = &pattern;
    settings.goOnAfterResult = false;
    PlanPlayer player(
        runtime, [&platform](const Engine::InputEvent& event) { platform.QueueInput(event); },
        std::move(settings));
    runtime.GetLog().AddListener([&result](Engine::LogLevel level, const std::string& text) {
        if (level == Engine::LogLevel::Error && result.failure.empty()) {
            result.failure = text;
        }
    });
    runtime.GetTrace().AddListener(
        [&player](const nlohmann::ordered_json& event) { player.Observe(event); });
    // The scenes go before the player does: what a scene says as it goes must not reach a
    // player that is already gone.
    struct ScenesGoFirst {
        Engine::Runtime& runtime;
        ~ScenesGoFirst() { runtime.DestroyScenes(); }
    } scenesGoFirst{runtime};

    Project::RegisterAppAuthoring(runtime);
    if (!runtime.GetScenes().LoadAdditiveAsync(Project::BOOT_SCENE_NAME).IsValid()) {
        result.failure = "the first scene cannot be loaded";
        return result;
    }
    const double limit = START_UP_SECONDS + options.maxPlaySeconds;
    while (!player.FirstOutcome() && !runtime.GetApplication().IsQuitRequested() &&
           runtime.GetTime().UnscaledTime() < limit && player.PlayTime() < options.maxPlaySeconds) {
        player.BeforeFrame();
        runtime.StepFrame(options.dt);  // as a runner steps the game
        player.AfterFrame();
    }
    if (runtime.GetApplication().IsQuitRequested() && result.failure.empty()) {
        result.failure = "the app quit before the match was decided";
    }
    if (!runtime.GetApplication().IsQuitRequested()) {
        result.failure.clear();  // errors it played through are the game's own business
    }
    result.decided = player.FirstOutcome().has_value();
    result.won = player.FirstOutcome().value_or(false);
    result.fired = player.FiredShots();
    result.disagreements = player.Disagreements();
    return result;
}

}  // namespace Solver
