/*
 * Follows a daily board from its date to a replayed win. The solver proves a date, the proof
 * becomes JSON, and the game's own parser and the plan reader take that JSON back in for a second
 * match. Proof and replay share one set of options per date, so both run from the same seed. The
 * other tests feed the parser boards it must turn down and compare the text a player shares.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"
#include "game/board/ProvenDailyBoard.h"
#include "solver/DailyBoardProof.h"
#include "solver/MatchSimulation.h"

namespace {

// The date's number is the seed, so a date gives the same match in the proof and in the replay,
// while different dates can differ.
Solver::SolveOptions Options(const Project::DailyDate& date) {
    Solver::SolveOptions options;
    options.simulation.seed = static_cast<std::uint64_t>(date.Number());
    options.simulation.assetsDir = Testing::BuiltAssets();
    return options;
}

}  // namespace

TEST(DailyBoardTest, AFewFixedDatesGiveTheirBoardParAndAPlanThatWinsTheRealMatch) {
    // What the generator and the solver make of these dates today; the node build prints the
    // same (the browser tests compare the two).
    const struct {
        const char* date;
        int attempt;
        int par;
    } cases[] = {
        {"2027-01-04", 0, 2},
        {"2027-01-05", 0, 4},
        {"2027-01-06", 0, 4},
        {"2027-03-01", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const auto date = Project::DailyDate::Parse(c.date);
        ASSERT_TRUE(date.has_value());
        std::string failure;
        const auto proof = Solver::ProveDailyBoard(*date, Options(*date), failure);
        ASSERT_TRUE(proof.has_value()) << failure;
        EXPECT_EQ(proof->attempt, c.attempt);
        // Par is the number of shots in the proven plan, so a four-shot plan means par 4.
        EXPECT_EQ(static_cast<int>(proof->solved.plan.size()), c.par);
        // Played again, from the JSON the game reads, it wins with the same shots.
        const nlohmann::ordered_json json = Solver::DailyBoardToJson(*proof);
        EXPECT_EQ(json["par"], c.par);
        std::string error;
        const auto read = Project::ProvenDailyBoard::Parse(json.dump(), error);
        ASSERT_TRUE(read.has_value()) << error;
        EXPECT_EQ(read->par, c.par);
        EXPECT_EQ(read->date, *date);
        EXPECT_EQ(read->board->Rows(), proof->board->Rows());
        Solver::ShotPlan plan;
        ASSERT_TRUE(Solver::PlanFromJson(json["plan"], plan));
        // The board comes from the parsed JSON rather than from the proof, so anything lost in
        // writing or reading it would show up here.
        const Solver::SimulationResult replayed =
            Solver::SimulateMatch(read->board->Pattern(), plan, Options(*date).simulation);
        EXPECT_TRUE(replayed.won);
        // A planned shot still waiting when the match ends would leave fired shorter than the
        // plan.
        EXPECT_EQ(replayed.fired.size(), plan.size());
    }
}

TEST(DailyBoardTest, TheGameRefusesADailyBoardThatIsNotProven) {
    // Past the empty object, each case spoils one thing: the win flag, a day February lacks, rows
    // of lengths 2 and 1, or a par of zero.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{}", "not a daily board"},
        {R"({"date": "2027-01-04", "board": {"rows": ["oG"]}, "par": 1, "wins": false})",
         "did not win"},
        {R"({"date": "2027-02-30", "board": {"rows": ["oG"]}, "par": 1, "wins": true})", "date"},
        {R"({"date": "2027-01-04", "board": {"rows": ["oG", "o"]}, "par": 1, "wins": true})",
         "rows"},
        {R"({"date": "2027-01-04", "board": {"rows": ["oG"]}, "par": 0, "wins": true})", "par"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Project::ProvenDailyBoard::Parse(c.text, error).has_value()) << c.text;
        // The reason is looked up as a part of the message, so the wording around it may change
        // freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(DailyBoardTest, TheShareLineNamesTheDateShotsParAndStars) {
    const Project::DailyDate date{2027, 1, 4};
    // The arguments after the date are shots, par and stars: two stars print as two filled and one
    // empty, and a single shot drops the plural.
    EXPECT_EQ(Project::ProvenDailyBoard::ShareText(date, 5, 4, 2),
              "Glassfall daily 2027-01-04: 5 shots, par 4 \u2605\u2605\u2606");
    EXPECT_EQ(Project::ProvenDailyBoard::ShareText(date, 1, 1, 3),
              "Glassfall daily 2027-01-04: 1 shot, par 1 \u2605\u2605\u2605");
}
