// The match, headless, in the real app: one shot's work item on the largest built-in board (the
// whole frame of the shipped match in play is MatchFrameBench), and whole frames of a match
// crowded with enemies on a board larger than any built in.
//
// The shot's work item is the removal of the shot tile, the six reachability searches from its
// neighbours and the sinking of whatever they find cut off, together with the bullet count, the
// gun's shot motion and the sound. Between iterations the sunk tiles are floated back and their
// graph nodes opened again, outside the timing.

#include <benchmark/benchmark.h>

#include "BenchApp.h"
#include "BenchAssets.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/actors/Enemy.h"
#include "game/actors/Tile.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"
#include "game/board/HexGrid.h"
#include "game/board/IngameRule.h"
#include "game/board/TileId.h"
#include "game/board/TilePattern.h"
#include "game/board/TilePatternData.h"
#include "game/match/EnemyStartTilePoint.h"
#include "game/match/IngameScene.h"
#include "pathfinding/Pathfinder.h"

namespace Project {

// What the benchmark reaches inside the scene.
struct IngameSceneAccess {
    // Throws the stage's board away and builds `pattern` in its place, as the load would.
    static void ReplaceBoard(IngameScene& scene, Pathfinding::Pathfinder& pathfinder,
                             const TilePattern& pattern) {
        for (auto& tile : scene._tiles) {
            if (tile) {
                scene.GetRuntime().Destroy(&tile->Object());
            }
        }
        scene._tilePatternData = &pattern;
        scene._tilePatternWidth = pattern.Width();
        scene._tilePatternHeight = pattern.Height();
        scene.InitializeEnemyStartPoints(1);
        pathfinder.AddWorkItem([&scene, &pathfinder] { scene.InitializeTiles(pathfinder); });
        pathfinder.Flush();
    }
    static void RequestShot(IngameScene& scene, TilePoint tilePoint) {
        scene.RequestRemoveTile(glm::vec3(360.0f, 640.0f, 0.0f), tilePoint,
                                [&scene] { scene.OnRemovedTileByTouch(); });
    }
    // Replaces the enemies by a fresh set on the board's start cells, `units` to a cell, and
    // puts the match in play.
    static void RespawnEnemies(IngameScene& scene, int units) {
        for (const auto& enemy : scene._enemies) {
            if (enemy) {
                scene.GetRuntime().Destroy(&enemy.Get()->Object());
            }
        }
        for (EnemyStartTilePoint& start : scene._enemyStartTilePoints) {
            start.enemyUnitNumber = units;
        }
        scene.InitializeEnemies();
        scene.SetState(IngameScene::State::Playing);
    }
    // Puts the match in play (or takes it out) without the state change's side effects: a shot's
    // work item is dropped unless the match is in play, and a frame in play with no enemies
    // would decide it.
    static void SetStateQuietly(IngameScene& scene, IngameScene::State state) {
        scene._state = state;
    }
    static void RefillBullets(IngameScene& scene) {
        scene._bulletNumber = IngameRule::BULLET_MAX_NUMBER;
        scene._reloadTimer = 0.0f;
        scene._touchCoolTimer = 0.0f;
    }
};

}  // namespace Project

namespace {

namespace fs = std::filesystem;
using Project::TilePoint;

constexpr double FRAME_SECONDS = 1.0 / 60.0;

using Bench::FindAssets;

// The app started up to the home view of stage 1.
class Match {
public:
    explicit Match(const fs::path& assets) : _app(assets, "glassfall-match-bench") {
        for (int frame = 0; frame < 600 && !IsAtHome(); ++frame) {
            Runtime().Step(FRAME_SECONDS);
        }
        // Past the last fade, so nothing of the start-up is left running.
        for (int frame = 0; frame < 60; ++frame) {
            Runtime().Step(FRAME_SECONDS);
        }
    }

    Engine::Runtime& Runtime() { return _app.Runtime(); }
    Project::IngameScene* Scene() const { return _app.IngameScene(); }
    bool IsAtHome() const {
        const Project::IngameScene* scene = Scene();
        return scene != nullptr && scene->CurrentState() == Project::IngameScene::State::Home;
    }

private:
    Bench::HeadlessApp _app;
};

// Floats the shot tile and every tile it took down back up, and opens their nodes again.
void Restore(Match& match, Project::IngameScene& scene, Pathfinding::Pathfinder& pathfinder) {
    std::vector<Project::Tile*> sunk;
    for (int y = 0; y < scene.TilePatternHeight(); ++y) {
        for (int x = 0; x < scene.TilePatternWidth(); ++x) {
            Project::Tile* tile = scene.GetTile({x, y});
            if (tile != nullptr && tile->TileLifeState() == Project::TileLifeState::Sinking) {
                sunk.push_back(tile);
            }
        }
    }
    for (Project::Tile* tile : sunk) {
        tile->PlayFloating();
        tile->StopAllSequences();
        tile->PostProcessOnFloatCompleted();
        tile->GetTransform().SetLocalPosition(tile->BaseLocalPosition());
    }
    pathfinder.AddWorkItem([&pathfinder, &sunk] {
        Pathfinding::HexGridGraph& graph = pathfinder.Graph();
        for (Project::Tile* tile : sunk) {
            graph.SetWalkableAt(tile->TilePoint().x, tile->TilePoint().y, true);
        }
    });
    pathfinder.Flush();
    Project::IngameSceneAccess::RefillBullets(scene);
    // A frame with no time passing lets the engine drop the sequences stopped above; out of
    // play, so that the board without enemies is not taken for a win.
    Project::IngameSceneAccess::SetStateQuietly(scene, Project::IngameScene::State::Home);
    match.Runtime().Step(0.0);
    Project::IngameSceneAccess::SetStateQuietly(scene, Project::IngameScene::State::Playing);
}

struct ShotSetup {
    std::unique_ptr<Match> match;
    Project::IngameScene* scene = nullptr;
    Pathfinding::Pathfinder* pathfinder = nullptr;
};

std::optional<ShotSetup> SetUpLargestBoard(benchmark::State& state) {
    const std::optional<fs::path> assets = FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets folder (build the glassfall target first)");
        return std::nullopt;
    }
    ShotSetup setup;
    setup.match = std::make_unique<Match>(*assets);
    setup.scene = setup.match->Scene();
    setup.pathfinder = Pathfinding::Pathfinder::Active();
    if (setup.scene == nullptr || setup.pathfinder == nullptr || !setup.match->IsAtHome()) {
        state.SkipWithError("the match never reached its home view");
        return std::nullopt;
    }
    Project::IngameSceneAccess::ReplaceBoard(*setup.scene, *setup.pathfinder,
                                             Project::TilePatternData::Pattern_32x32_TopToBottom);
    setup.match->Runtime().Step(0.0);  // the old board's objects go
    Project::IngameSceneAccess::SetStateQuietly(*setup.scene, Project::IngameScene::State::Playing);
    return setup;
}

// Times the shot at `target` over and over; stops with an error when a shot does not sink at
// least `leastSunk` tiles (a dropped shot sinks none), so it never times work it did not do.
void RunShots(benchmark::State& state, ShotSetup& setup, TilePoint target, int leastSunk) {
    int sunkPerShot = 0;
    for (auto _ : state) {
        Project::IngameSceneAccess::RequestShot(*setup.scene, target);
        setup.pathfinder->Flush();
        state.PauseTiming();
        sunkPerShot = 0;
        for (int y = 0; y < setup.scene->TilePatternHeight(); ++y) {
            for (int x = 0; x < setup.scene->TilePatternWidth(); ++x) {
                const Project::Tile* tile = setup.scene->GetTile({x, y});
                sunkPerShot +=
                    tile != nullptr && tile->TileLifeState() == Project::TileLifeState::Sinking;
            }
        }
        if (sunkPerShot < leastSunk) {
            state.SkipWithError(sunkPerShot == 0 ? "the shot sank nothing: it was dropped"
                                                 : "the shot sank fewer tiles than it cuts off");
            state.ResumeTiming();
            break;
        }
        Restore(*setup.match, *setup.scene, *setup.pathfinder);
        state.ResumeTiming();
    }
    state.counters["tiles_sunk"] = sunkPerShot;
}

// A shot in the middle of Pattern_32x32_TopToBottom: every neighbour still reaches the goals,
// so the six searches run their course and nothing else sinks.
void BM_ShotWorkItem32x32(benchmark::State& state) {
    std::optional<ShotSetup> setup = SetUpLargestBoard(state);
    if (setup) {
        RunShots(state, *setup, {19, 20}, 1);
    }
}
BENCHMARK(BM_ShotWorkItem32x32)->Unit(benchmark::kMicrosecond);

// The same board with a pocket walled off in its top-left corner but for one tile: shooting
// that tile cuts the pocket off, and the same work item sinks all of it.
void BM_ShotWorkItem32x32CutsAPocket(benchmark::State& state) {
    std::optional<ShotSetup> setup = SetUpLargestBoard(state);
    if (!setup) {
        return;
    }
    Project::IngameScene& scene = *setup->scene;
    std::vector<TilePoint> pocket;
    for (int y = 32; y <= 38; ++y) {
        for (int x = 1; x <= 6; ++x) {
            pocket.push_back({x, y});
        }
    }
    std::vector<TilePoint> wall;
    for (const TilePoint& cell : pocket) {
        for (const TilePoint& next : Project::HexGrid::GetNeighborTilePoints(cell)) {
            const bool inPocket = std::find(pocket.begin(), pocket.end(), next) != pocket.end();
            const bool known = std::find(wall.begin(), wall.end(), next) != wall.end();
            if (!inPocket && !known && scene.GetTile(next) != nullptr) {
                wall.push_back(next);
            }
        }
    }
    // The wall stays down for the whole run; its last tile is the one shot.
    const TilePoint gate = wall.back();
    wall.pop_back();
    setup->pathfinder->AddWorkItem([&scene, &wall, pathfinder = setup->pathfinder] {
        for (const TilePoint& cell : wall) {
            Project::Tile* tile = scene.GetTile(cell);
            tile->ForceSink();
            pathfinder->Graph().SetWalkableAt(cell.x, cell.y, false);
        }
    });
    setup->pathfinder->Flush();
    // The gate and every tile of the pocket.
    RunShots(state, *setup, gate, 1 + static_cast<int>(pocket.size()));
}
BENCHMARK(BM_ShotWorkItem32x32CutsAPocket)->Unit(benchmark::kMicrosecond);

// A 41 x 40 board: the goal row at the bottom, open glass above it, and the enemies' start
// cells filling the rows from the top, five enemies to a cell as the game spawns them.
constexpr int CROWD_WIDTH = 41;
constexpr int CROWD_HEIGHT = 40;
constexpr int UNITS_PER_START = 5;
// Frames timed from one spawn, the searches of the first frames included; then the match is
// set up afresh (untimed) so the enemies never pile up at the goals.
constexpr int CROWD_WINDOW = 240;

template <int Starts>
struct CrowdPattern {
    std::array<std::uint8_t, CROWD_WIDTH * CROWD_HEIGHT> cells{};
    constexpr CrowdPattern() {
        // Array row 0 is the top of the board.
        for (int row = 0; row < CROWD_HEIGHT; ++row) {
            for (int x = 0; x < CROWD_WIDTH; ++x) {
                const int index = row * CROWD_WIDTH + x;
                Project::TileId code = Project::TileId::Walkable;
                if (row == CROWD_HEIGHT - 1) {
                    code = Project::TileId::Goal;
                } else if (index < Starts) {
                    code = Project::TileId::Start;
                }
                cells[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(code);
            }
        }
    }
};

template <int Enemies>
const Project::TilePattern& CrowdBoard() {
    static constexpr CrowdPattern<Enemies / UNITS_PER_START> DATA;
    static const Project::TilePattern PATTERN("Crowd_41x40", CROWD_WIDTH, CROWD_HEIGHT,
                                              DATA.cells.data());
    return PATTERN;
}

const Project::TilePattern* CrowdBoardFor(long long enemies) {
    switch (enemies) {
        case 100:
            return &CrowdBoard<100>();
        case 1000:
            return &CrowdBoard<1000>();
        case 3000:
            return &CrowdBoard<3000>();
        default:
            return nullptr;
    }
}

// Whole frames (Runtime::Step at 60 Hz) of a match in play with this many enemies walking to the
// goals: their searches, walk sequences, animators, followers, avoidance, the tiles' stepped
// marks and the rest of the app's frame. `per_enemy` (the time of a frame per enemy) should stay
// flat as the crowd grows.
void BM_MatchFrameEnemies(benchmark::State& state) {
    const Project::TilePattern* pattern = CrowdBoardFor(state.range(0));
    const std::optional<fs::path> assets = FindAssets();
    if (pattern == nullptr || !assets) {
        state.SkipWithError(pattern == nullptr ? "no board for that many enemies"
                                               : "no built assets folder (build glassfall first)");
        return;
    }
    Match match(*assets);
    Project::IngameScene* scene = match.Scene();
    Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active();
    if (scene == nullptr || pathfinder == nullptr || !match.IsAtHome()) {
        state.SkipWithError("the match never reached its home view");
        return;
    }
    int frame = CROWD_WINDOW;
    for (auto _ : state) {
        if (frame == CROWD_WINDOW) {
            state.PauseTiming();
            Project::IngameSceneAccess::ReplaceBoard(*scene, *pathfinder, *pattern);
            Project::IngameSceneAccess::RespawnEnemies(*scene, UNITS_PER_START);
            match.Runtime().Step(0.0);  // the old objects go
            frame = 0;
            state.ResumeTiming();
        }
        match.Runtime().Step(FRAME_SECONDS);
        ++frame;
    }
    if (scene->EnemyCount() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the board was not crowded with that many enemies");
    }
    const auto enemies = static_cast<double>(scene->EnemyCount());
    state.counters["enemies"] = enemies;
    state.counters["per_enemy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * enemies,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchFrameEnemies)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2 * CROWD_WINDOW);

}  // namespace
