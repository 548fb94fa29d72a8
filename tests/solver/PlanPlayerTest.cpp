#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"
#include "game/board/TilePatternData.h"
#include "game/match/ShotRefusal.h"
#include "solver/MatchSimulation.h"

using Project::TilePatternData;

namespace {

// Plans that crowd the gun and the enemies: shots due at once on the cells around a start cell
// (enemies step on them, stand in front of them), more shots than a magazine holds (the reload),
// and frame steps from 1/60 s to 1/3 s (the timers run out within a frame of different sizes).
struct CrowdedPlan {
    const char* name;
    const Project::TilePattern* pattern;
    Solver::ShotPlan plan;
    double dt;
    std::uint64_t seed;
};

void PrintTo(const CrowdedPlan& c, std::ostream* out) {
    *out << c.name;
}

Solver::ShotPlan AllAtOnce(const std::vector<Project::TilePoint>& tiles) {
    Solver::ShotPlan plan;
    for (const Project::TilePoint& tile : tiles) {
        plan.push_back({tile, 0.0});
    }
    return plan;
}

std::vector<CrowdedPlan> CrowdedPlans() {
    const Solver::ShotPlan startCells = AllAtOnce({{8, 17}, {9, 17}, {9, 18}, {7, 17}, {8, 16}});
    const Solver::ShotPlan magazineAndMore =
        AllAtOnce({{9, 3}, {10, 3}, {13, 3}, {14, 3}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}});
    const Solver::ShotPlan easy4Starts = AllAtOnce({{8, 16}, {7, 16}, {9, 16}, {15, 16}, {14, 16}});
    return {
        {"StartCells60Hz", &TilePatternData::Pattern_17x17_Easy3, startCells, 1.0 / 60.0, 3},
        {"StartCellsFifth", &TilePatternData::Pattern_17x17_Easy3, startCells, 0.2, 3},
        {"StartCellsThird", &TilePatternData::Pattern_17x17_Easy3, startCells, 1.0 / 3.0, 5},
        {"Reload20Hz", &TilePatternData::Pattern_17x17_Easy3, magazineAndMore, 0.05, 1},
        {"Reload60Hz", &TilePatternData::Pattern_17x17_Easy3, magazineAndMore, 1.0 / 60.0, 2},
        {"TenEnemies", &TilePatternData::Pattern_17x17_Easy4, easy4Starts, 1.0 / 30.0, 4},
    };
}

class PlanPlayerAgreementTest : public testing::TestWithParam<CrowdedPlan> {};

}  // namespace

// The plan player taps only where the match says a tap would shoot the planned tile; the frame
// that takes the tap asks the same question. Any refusal of such a tap means the two answers
// differ.
TEST_P(PlanPlayerAgreementTest, TheMatchShootsEveryTapThePlayerWasToldItWould) {
    const CrowdedPlan& c = GetParam();
    Solver::SimulationOptions options;
    options.seed = c.seed;
    options.dt = c.dt;
    options.assetsDir = Testing::BuiltAssets();
    const Solver::SimulationResult played = Solver::SimulateMatch(*c.pattern, c.plan, options);
    ASSERT_TRUE(played.failure.empty()) << played.failure;
    EXPECT_TRUE(played.decided);
    EXPECT_FALSE(played.fired.empty());
    for (const auto& disagreement : played.disagreements) {
        ADD_FAILURE() << fmt::format("the tap on ({}, {}) was refused: {}", disagreement.tile.x,
                                     disagreement.tile.y,
                                     disagreement.refusal == Project::ShotRefusal::None
                                         ? "it shot another tile"
                                         : Project::ShotRefusalName(disagreement.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(CrowdedPlans, PlanPlayerAgreementTest, testing::ValuesIn(CrowdedPlans()),
                         [](const testing::TestParamInfo<CrowdedPlan>& info) {
                             return std::string(info.param.name);
                         });
