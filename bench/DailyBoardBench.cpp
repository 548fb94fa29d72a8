// The daily board: the generator alone, and the whole of `glassfall daily` (the date's boards
// generated and proven in the real match until one is won), which must stay within a second
// natively. The node build's figure is web/bench/daily-board.js.

#include <string>

#include <benchmark/benchmark.h>

#include "BenchAssets.h"

#include "game/board/BoardGenerator.h"
#include "game/board/DailyDate.h"
#include "solver/DailyBoardProof.h"

namespace {

void BM_GenerateBoard(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Project::BoardGenerator::Generate(seed++, "Bench"));
    }
}
BENCHMARK(BM_GenerateBoard)->Unit(benchmark::kMicrosecond);

// Arg: days after 2027-01-04.
void BM_ProveDailyBoard(benchmark::State& state) {
    const auto assets = Bench::FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets");
        return;
    }
    const Project::DailyDate date{2027, 1, 4 + static_cast<int>(state.range(0))};
    Solver::SolveOptions options;
    options.simulation.seed = static_cast<std::uint64_t>(date.Number());
    options.simulation.assetsDir = *assets;
    for (auto _ : state) {
        std::string failure;
        const auto proof = Solver::ProveDailyBoard(date, options, failure);
        if (!proof) {
            state.SkipWithError(failure.c_str());
            return;
        }
        benchmark::DoNotOptimize(proof->solved.plan.size());
    }
}
BENCHMARK(BM_ProveDailyBoard)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
