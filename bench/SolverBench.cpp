// The solver: the minimum cut and the candidate cuts of the largest built-in board, and one
// match played through the real app with a plan (what every step of the search costs).

#include <benchmark/benchmark.h>

#include "BenchAssets.h"

#include "engine/Trig.h"
#include "game/board/TilePatternData.h"
#include "solver/BoardGraph.h"
#include "solver/CandidateCuts.h"
#include "solver/MatchSimulation.h"

namespace {

// The graph is built before the loop, so only the cut search is timed, repeated on the same board
// with the same arguments.
void BM_MinCutLargestBoard(benchmark::State& state) {
    const Solver::BoardGraph graph(Project::TilePatternData::Pattern_32x32_TopToBottom);
    for (auto _ : state) {
        const int size = graph.MinCutSize(graph.EmptySet(), graph.NodeCount());
        // SkipWithError marks the run as failed but does not leave the loop, so the break has to
        // follow it.
        if (size <= 0) {
            state.SkipWithError("the board has no cut between its starts and its goals");
            break;
        }
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_MinCutLargestBoard)->Unit(benchmark::kMicrosecond);

void BM_CandidateCuts(benchmark::State& state) {
    const Project::TilePattern* patterns[] = {&Project::TilePatternData::Pattern_17x17_Easy3,
                                              &Project::TilePatternData::Pattern_32x32_TopToBottom};
    // The benchmark argument indexes `patterns` unchecked: Arg(0) is the 17x17 board, Arg(1) the
    // 32x32 one. A further Arg needs a further entry.
    const Solver::BoardGraph graph(*patterns[state.range(0)]);
    for (auto _ : state) {
        const auto cuts = Solver::FindCandidateCuts(graph, {});
        if (cuts.empty()) {
            state.SkipWithError("no candidate cut was found");
            break;
        }
        benchmark::DoNotOptimize(cuts.data());
    }
}
BENCHMARK(BM_CandidateCuts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Seed, plan and assets are fixed before the loop, so each iteration plays a whole match from the
// same inputs.
void BM_SimulateStageOneWithItsPlan(benchmark::State& state) {
    const auto assets = Bench::FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets");
        return;
    }
    Solver::SimulationOptions options;
    options.seed = 1;
    options.assetsDir = *assets;
    const Solver::ShotPlan plan = {{{9, 3}, 0.0}, {{10, 3}, 0.0}, {{13, 3}, 0.0}, {{14, 3}, 0.0}};
    for (auto _ : state) {
        const Solver::SimulationResult result =
            Solver::SimulateMatch(Project::TilePatternData::Pattern_17x17_Easy3, plan, options);
        // A win alone is not enough: a match won after three of the four planned shots would time
        // a shorter run. The simulation's own failure text, when there is one, is reported first.
        if (!result.won || result.fired.size() != plan.size()) {
            state.SkipWithError(result.failure.empty()
                                    ? "the plan did not win the match with its four shots"
                                    : result.failure.c_str());
            break;
        }
    }
}
BENCHMARK(BM_SimulateStageOneWithItsPlan)->Unit(benchmark::kMillisecond);

void BM_Sin(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Math::Sin(x));
        // Changing the argument keeps the call from being folded to a constant. The reset comes
        // before the next call, so x stays within -100 to 100, and a full sweep takes about 541
        // calls.
        x += 0.37f;
        if (x > 100.0f) {
            x = -100.0f;
        }
    }
}
BENCHMARK(BM_Sin);

}  // namespace
