// A whole frame of the shipped match while its enemies walk: the app headless with its own
// authoring on stage 2 (Pattern_17x17_Easy4, ten enemies), play started by a tap, and
// Runtime::Step timed for every frame the state is Playing. That covers the enemies' searches,
// their walk sequences and animators, the followers' planning, the avoidance, the tiles' stepped
// marks, the views, the app frame and the headless render pass. Nobody shoots, so after about
// seven seconds an enemy reaches a goal; the timing then pauses while the lose screen is tapped
// away and the stage reloads, and goes on with the fresh match. The argument is the frame rate
// of the timed frames: 60, or 3 for the longest step the engine takes (a slow phone or a hitch),
// whose walk the followers take in ten steps.

#include <benchmark/benchmark.h>

#include "BenchApp.h"
#include "BenchAssets.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"
#include "game/match/IngameScene.h"

namespace {

namespace fs = std::filesystem;
using Project::IngameScene;

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int STAGE_ID = 2;
// Start-up, a lose screen or a reload take a few hundred frames; this many means something hangs.
constexpr int FRAME_LIMIT = 2000;
// Taps come this many frames apart while waiting, so a tap the fader swallows is simply repeated.
constexpr int TAP_INTERVAL = 10;

// The app through its matches on one stage.
class PlayedMatch {
public:
    explicit PlayedMatch(const fs::path& assets) : _app(assets, "glassfall-match-frame-bench") {}

    Engine::Runtime& Runtime() { return _app.Runtime(); }
    IngameScene* FindScene() const { return _app.IngameScene(); }

    // Steps until the first "Ingame" has been built and points it at the stage before its load
    // reads the stage; a lost stage is played again, so every later match plays it too.
    bool ChooseStage(int stageId) {
        for (int frame = 0; frame < FRAME_LIMIT && FindScene() == nullptr; ++frame) {
            _app.Runtime().Step(FRAME_SECONDS);
        }
        Project::SceneManager* manager = Project::SceneManager::Instance();
        Project::CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr;
        if (FindScene() == nullptr || common == nullptr) {
            return false;
        }
        common->stageId = stageId;
        return true;
    }

    // Taps the middle of the screen now and then (through the lose screen, then the home view)
    // until a match is in play; returns it, or null when none starts. A finished match never
    // plays again, so the one found is the fresh one.
    IngameScene* WaitForPlay() {
        for (int frame = 0; frame < FRAME_LIMIT; ++frame) {
            IngameScene* scene = FindScene();
            if (scene != nullptr && scene->CurrentState() == IngameScene::State::Playing) {
                return scene;
            }
            if (frame % TAP_INTERVAL == 0) {
                Touch(Engine::InputEvent::Kind::TouchDown);
                _app.Runtime().Step(FRAME_SECONDS);
                Touch(Engine::InputEvent::Kind::TouchUp);
            }
            _app.Runtime().Step(FRAME_SECONDS);
        }
        return nullptr;
    }

private:
    void Touch(Engine::InputEvent::Kind kind) {
        Engine::InputEvent event;
        event.kind = kind;
        event.position = glm::vec2(_app.Runtime().ScreenSize()) * 0.5f;
        _app.Platform().QueueInput(event);
    }

    Bench::HeadlessApp _app;
};

void BM_MatchFrameTenEnemiesWalking(benchmark::State& state) {
    const std::optional<fs::path> assets = Bench::FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets folder (build the glassfall target first)");
        return;
    }
    PlayedMatch match(*assets);
    if (!match.ChooseStage(STAGE_ID)) {
        state.SkipWithError("the app never built its match");
        return;
    }
    Engine::Handle<IngameScene> scene(match.WaitForPlay());
    if (!scene || scene.Get()->EnemyCount() == 0) {
        state.SkipWithError("no match with enemies came into play");
        return;
    }
    const std::size_t enemies = scene.Get()->EnemyCount();
    long long matches = 1;
    const double playedFrameSeconds = 1.0 / static_cast<double>(state.range(0));
    for (auto _ : state) {
        match.Runtime().Step(playedFrameSeconds);
        if (scene.Get()->CurrentState() != IngameScene::State::Playing) {
            state.PauseTiming();
            IngameScene* next = match.WaitForPlay();
            if (next == nullptr) {
                state.SkipWithError("the next match never came into play");
                break;
            }
            scene = next;
            ++matches;
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["frames_per_match"] =
        static_cast<double>(state.iterations()) / static_cast<double>(matches);
}
BENCHMARK(BM_MatchFrameTenEnemiesWalking)
    ->ArgName("fps")
    ->Arg(60)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
