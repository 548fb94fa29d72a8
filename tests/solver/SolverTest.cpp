#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"
#include "game/board/TileId.h"
#include "game/board/TilePatternData.h"
#include "solver/Solver.h"

using Project::TilePatternData;

namespace {

struct BoardCase {
    const char* pattern;
    bool wins;
};

// Which boards can be won at all: the ones with a narrow crossing far enough from the start.
// Goals on every side close to the start (9x9, the three-direction boards, left-to-right) leave
// no time for a cut.
const BoardCase BOARDS[] = {
    {"Pattern_9x9", false},
    {"Pattern_9x17_TopToBottom", true},
    {"Pattern_17x17_TopToBottom", true},
    {"Pattern_17x17_TopToBottom_FixedHole", true},
    {"Pattern_15x13_3Direction", false},
    {"Pattern_17x17_3Direction", false},
    {"Pattern_17x17_Easy", true},
    {"Pattern_17x17_Easy2", true},
    {"Pattern_17x17_Easy3", true},
    {"Pattern_17x17_Easy4", true},
    {"Pattern_17x17_Easy3_ad", true},
    {"Pattern_32x32_TopToBottom", true},
    {"Pattern_9x17_LeftToRight", false},
};

class SolverBoardTest : public testing::TestWithParam<BoardCase> {};

}  // namespace

TEST_P(SolverBoardTest, ThePlanHonoursTheGunAndWinsWhenPlayedAgain) {
    const BoardCase board = GetParam();
    const Project::TilePattern* pattern = TilePatternData::Find(board.pattern);
    ASSERT_NE(pattern, nullptr);
    Solver::SolveOptions options;
    options.simulation.seed = 1;
    options.simulation.assetsDir = Testing::BuiltAssets();
    const Solver::SolveResult result = Solver::Solve(*pattern, options);
    EXPECT_EQ(result.pattern, board.pattern);
    ASSERT_TRUE(result.lowerBound.has_value());
    EXPECT_EQ(result.wins, board.wins);
    if (!board.wins) {
        EXPECT_TRUE(result.plan.empty());
        return;
    }
    ASSERT_GE(static_cast<int>(result.plan.size()), *result.lowerBound);
    std::set<std::pair<int, int>> tiles;
    for (std::size_t i = 0; i < result.plan.size(); ++i) {
        const Solver::PlannedShot& shot = result.plan[i];
        EXPECT_EQ(pattern->GetTileId(shot.tile), Project::TileId::Walkable)
            << shot.tile.x << "," << shot.tile.y;
        EXPECT_TRUE(tiles.insert({shot.tile.x, shot.tile.y}).second) << "a tile shot twice";
        if (i > 0) {
            // 0.3 s of cool time between shots; after the sixth, the 1.2 s reload.
            const double gap = shot.time - result.plan[i - 1].time;
            EXPECT_GE(gap, (i % 6 == 0 ? 1.2 : 0.3) - 1e-6) << "shot " << i;
        }
    }
    // Played again from a fresh start with the same seed, exactly as planned, it wins, and the
    // game fires the same shots at the same times.
    const Solver::SimulationResult replayed =
        Solver::SimulateMatch(*pattern, result.plan, options.simulation);
    EXPECT_TRUE(replayed.decided);
    EXPECT_TRUE(replayed.won);
    EXPECT_EQ(replayed.fired, result.plan);
}

INSTANTIATE_TEST_SUITE_P(Boards, SolverBoardTest, testing::ValuesIn(BOARDS),
                         [](const testing::TestParamInfo<BoardCase>& info) {
                             return std::string(info.param.pattern);
                         });

TEST(SolverTest, TheStageBoardsWinInFourShotsAgainstBoundsOfThreeAndFour) {
    // Easy3's three start neighbours are stepped on before the third shot can come; the four
    // legs of a row win. Easy4's bound of four is playable as it stands.
    const struct {
        const Project::TilePattern* pattern;
        int bound;
        std::size_t shots;
    } cases[] = {
        {&TilePatternData::Pattern_17x17_Easy3, 3, 4},
        {&TilePatternData::Pattern_17x17_Easy4, 4, 4},
    };
    for (const auto& c : cases) {
        Solver::SolveOptions options;
        options.simulation.seed = 7;
        options.simulation.assetsDir = Testing::BuiltAssets();
        const Solver::SolveResult result = Solver::Solve(*c.pattern, options);
        EXPECT_EQ(result.lowerBound, c.bound);
        EXPECT_TRUE(result.wins);
        EXPECT_EQ(result.plan.size(), c.shots);
        // The three-shot cut was really played, in every order, before the larger ones.
        EXPECT_GE(result.simulations, c.bound == 3 ? 7 : 1);
    }
}

TEST(SolverTest, AnUnplayableCutLosesInTheRealMatch) {
    // The three start neighbours of Easy3 as fast as the gun allows: an enemy stands on one of
    // them before the third shot, and is past it when the tile can be shot again.
    Solver::SimulationOptions options;
    options.seed = 3;
    options.assetsDir = Testing::BuiltAssets();
    const Solver::ShotPlan plan = {{{8, 17}, 0.0}, {{9, 17}, 0.0}, {{9, 18}, 0.0}};
    const Solver::SimulationResult played =
        Solver::SimulateMatch(TilePatternData::Pattern_17x17_Easy3, plan, options);
    EXPECT_TRUE(played.decided);
    EXPECT_FALSE(played.won);
}

TEST(SolverTest, TheAnswerPrintsAsOneObjectWithTheFourFields) {
    Solver::SolveResult result;
    result.pattern = "Pattern_17x17_Easy3";
    result.lowerBound = 3;
    result.plan = {{{9, 4}, 0.0}, {{10, 4}, 0.5}};
    result.wins = true;
    EXPECT_EQ(
        Solver::SolveResultToJson(result).dump(),
        R"({"pattern":"Pattern_17x17_Easy3","lowerBound":3,"plan":[{"tile":[9,4],"time":0.0},)"
        R"({"tile":[10,4],"time":0.5}],"wins":true})");
    result.lowerBound.reset();
    result.plan.clear();
    result.wins = false;
    EXPECT_EQ(Solver::SolveResultToJson(result).dump(),
              R"({"pattern":"Pattern_17x17_Easy3","lowerBound":null,"plan":[],"wins":false})");
}

TEST(SolverTest, APlanReadBackFromItsPrintedFormStillWins) {
    Solver::SolveOptions options;
    options.simulation.seed = 5;
    options.simulation.assetsDir = Testing::BuiltAssets();
    const Solver::SolveResult result = Solver::Solve(TilePatternData::Pattern_17x17_Easy4, options);
    ASSERT_TRUE(result.wins);
    Solver::ShotPlan printed;
    ASSERT_TRUE(Solver::PlanFromJson(Solver::PlanToJson(result.plan), printed));
    ASSERT_EQ(printed.size(), result.plan.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].tile, result.plan[i].tile);
        EXPECT_NEAR(printed[i].time, result.plan[i].time, 1e-6);
    }
    const Solver::SimulationResult played =
        Solver::SimulateMatch(TilePatternData::Pattern_17x17_Easy4, printed, options.simulation);
    EXPECT_TRUE(played.won);
    EXPECT_EQ(played.fired, result.plan);
}
