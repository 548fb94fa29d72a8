/*
 * Checks the reason the solver attaches to a board it could not win, both as a value and as JSON.
 * Real boards cover a cut that takes too long to shoot and a search stopped by its limit, and a
 * tiny handmade board covers the case where no cut exists. A won board must carry no reason at
 * all. Every search starts from the same options, so the seed is fixed and the outcomes repeat.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"
#include "game/board/TilePattern.h"
#include "game/board/TilePatternData.h"
#include "solver/Solver.h"

using Project::TilePatternData;

namespace {

Solver::SolveOptions Options() {
    Solver::SolveOptions options;
    options.simulation.seed = 1;
    options.simulation.assetsDir = Testing::BuiltAssets();
    return options;
}

}  // namespace

TEST(SolverReasonTest, ABoardWithoutAPlanSaysItsCutIsCrossedBeforeTheGunCanCloseIt) {
    // Six around the start of the open boards take 1.5 s of shots (five 0.3 s cool times);
    // left-to-right's goal column is closed by four (0.9 s). An enemy stands beside the start
    // from the first moment.
    const struct {
        const Project::TilePattern* pattern;
        int cutTiles;
        double shotSeconds;
        // Null where only the numbers are compared and the sentence is left unchecked.
        const char* text;
    } cases[] = {
        {&TilePatternData::Pattern_9x9, 6, 1.5,
         "the smallest cut, 6 tiles, needs 1.5 s of shots; the first enemy crosses every such "
         "cut after 0 s"},
        {&TilePatternData::Pattern_15x13_3Direction, 6, 1.5, nullptr},
        {&TilePatternData::Pattern_17x17_3Direction, 6, 1.5, nullptr},
        {&TilePatternData::Pattern_9x17_LeftToRight, 4, 0.9,
         "the smallest cut, 4 tiles, needs 0.9 s of shots; the first enemy crosses every such "
         "cut after 0 s"},
    };
    for (const auto& c : cases) {
        const Solver::SolveResult result = Solver::Solve(*c.pattern, Options());
        SCOPED_TRACE(result.pattern);
        // These are assertions because the lines below read through why, which must hold a value
        // by then.
        ASSERT_FALSE(result.wins);
        ASSERT_TRUE(result.why.has_value());
        EXPECT_EQ(result.why->kind, Solver::NoPlanReason::Kind::TooSlow);
        EXPECT_EQ(result.why->cutTiles, c.cutTiles);
        EXPECT_NEAR(result.why->shotSeconds, c.shotSeconds, 1e-6);  // the rules are floats
        // This is what makes a board too slow: the enemy is across before the last shot of the
        // cut, for example 0 s against 0.9 s.
        EXPECT_LT(result.why->crossSeconds, result.why->shotSeconds);
        const nlohmann::ordered_json json = Solver::SolveResultToJson(result);
        ASSERT_TRUE(json.contains("why"));
        EXPECT_EQ(json["why"]["reason"], "tooSlow");
        EXPECT_EQ(json["why"]["cutTiles"], c.cutTiles);
        if (c.text != nullptr) {
            EXPECT_EQ(json["why"]["text"], c.text);
        }
    }
}

TEST(SolverReasonTest, ASearchStoppedAtItsBoundSaysSo) {
    // Easy3's first cut (the three start neighbours) loses; one match is all this search may
    // play.
    Solver::SolveOptions options = Options();
    // Set on a local copy, so the limit touches no other test.
    options.maxSimulations = 1;
    const Solver::SolveResult result = Solver::Solve(TilePatternData::Pattern_17x17_Easy3, options);
    ASSERT_FALSE(result.wins);
    ASSERT_TRUE(result.why.has_value());
    EXPECT_EQ(result.why->kind, Solver::NoPlanReason::Kind::SearchBound);
    const nlohmann::ordered_json json = Solver::SolveResultToJson(result);
    EXPECT_EQ(json["why"]["reason"], "searchBound");
    // The bound reported is the limit set above, and the sentence below repeats it as the number
    // of matches played.
    EXPECT_EQ(json["why"]["bound"], 1);
    EXPECT_EQ(json["why"]["text"], "search bound reached: 1 matches played, none won");
}

TEST(SolverReasonTest, AStartBesideAGoalHasNoCutAndAWonBoardNoReason) {
    // Rows run from top to bottom, three cells each. The 2 in the middle touches the row of 3s
    // below it, so no tile lies between them that could be shot to part them.
    static const std::uint8_t cells[] = {
        0, 0, 0,  //
        0, 2, 0,  //
        3, 3, 3,  //
    };
    static const Project::TilePattern touching("Touching", 3, 3, cells);
    const Solver::SolveResult none = Solver::Solve(touching, Options());
    ASSERT_TRUE(none.why.has_value());
    EXPECT_EQ(none.why->kind, Solver::NoPlanReason::Kind::NoCut);
    EXPECT_EQ(Solver::SolveResultToJson(none)["why"]["reason"], "noCut");

    // Easy4 is won under the same options, which shows that the reason depends on the result and
    // is not filled in for every search.
    const Solver::SolveResult won = Solver::Solve(TilePatternData::Pattern_17x17_Easy4, Options());
    EXPECT_TRUE(won.wins);
    EXPECT_FALSE(won.why.has_value());
    // The key is left out altogether rather than written as null, so a reader can test for its
    // presence.
    EXPECT_FALSE(Solver::SolveResultToJson(won).contains("why"));
}
