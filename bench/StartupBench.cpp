// The app's start-up, headless: from an empty runtime to the change of primary scene to
// "Ingame", and on to the loading screen's end. The fades (0.2 s each) pass on the virtual clock
// and cost no wall time, so what is measured is our own work: building the persistent frame,
// the stage table, the settings, the scenes and the frames stepped through the fades.

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include "BenchAssets.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"

namespace fs = std::filesystem;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr long long FRAME_LIMIT = 600;

using Bench::FindAssets;

// Start-up goes until `milestone` (an event name plus its op or phase) has come `count` times.
struct Milestone {
    const char* event;
    const char* field;
    const char* value;
    int count;
};

void RunStartup(benchmark::State& state, const Milestone& milestone) {
    const std::optional<fs::path> assets = FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets folder (build the glassfall target first)");
        return;
    }
    const fs::path data =
        fs::temp_directory_path() / ("glassfall-startup-bench-" + std::to_string(::getpid()));
    long long frames = 0;
    double virtualSeconds = 0.0;
    for (auto _ : state) {
        Engine::HeadlessPlatform platform;
        Engine::RuntimeOptions options = Bench::QuietOptions(data);
        options.assetsPath = *assets;
        auto runtime = std::make_unique<Engine::Runtime>(platform, options);
        int seen = 0;
        runtime->GetTrace().AddListener([&](const nlohmann::ordered_json& event) {
            if (event["event"] == milestone.event &&
                event.value(milestone.field, "") == std::string(milestone.value)) {
                ++seen;
            }
        });
        Project::RegisterAppAuthoring(*runtime);
        runtime->GetScenes().LoadAdditiveAsync(Project::BOOT_SCENE_NAME);
        frames = 0;
        while (seen < milestone.count && frames < FRAME_LIMIT) {
            runtime->Step(FRAME_SECONDS);
            ++frames;
        }
        if (seen < milestone.count) {
            state.SkipWithError("start-up never reached its milestone");
            break;
        }
        virtualSeconds = runtime->GetTime().UnscaledTime();
        state.PauseTiming();
        runtime.reset();  // shut-down is not start-up
        state.ResumeTiming();
    }
    std::error_code error;
    fs::remove_all(data, error);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["virtual_s"] = virtualSeconds;
}

// Boot scene, persistent frame, cover, loading screen, clear, "Ingame" becomes primary: two
// fades, 0.4 s of virtual time.
void BM_StartupToIngamePrimary(benchmark::State& state) {
    RunStartup(state, {"scene", "op", "primary", 2});
}
BENCHMARK(BM_StartupToIngamePrimary)->Unit(benchmark::kMillisecond);

// On until the loading screen is gone and the fader clear again: all four fades, 0.8 s.
void BM_StartupToLoadingGone(benchmark::State& state) {
    RunStartup(state, {"fade", "phase", "end", 4});
}
BENCHMARK(BM_StartupToLoadingGone)->Unit(benchmark::kMillisecond);

}  // namespace
