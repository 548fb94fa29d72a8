/*
 * Tests the list of boards on offer from both sides: the solver's ordering of measured boards, and
 * what the game's parser makes of the resulting JSON. One test reads the catalogue among the built
 * assets, so it depends on the build having written that file and pins the solver's current
 * results. The others use figures or JSON written inline and need no built file. Parsing gives
 * either a catalogue or an error text, and the tests look at both outcomes.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"
#include "game/board/BoardCatalogue.h"
#include "game/board/TilePattern.h"
#include "solver/BoardCatalogueBuilder.h"

namespace {

// A file that cannot be opened gives an empty string and no failure here, so the caller has to
// check the result of parsing it.
std::string ReadBuiltCatalogue() {
    std::ifstream in(Testing::BuiltAssets() / "Common/Data/Boards/BoardCatalogue.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(BoardCatalogueTest, TheBuildOffersEveryWonBoardEasiestFirstWithItsPar) {
    // What the solver measures today: the four small boards at four shots (those whose par is
    // their bound first), Easy3_ad at five, the open funnels at nine, the wide board at
    // seventeen. The boards without a plan are not offered.
    const struct {
        const char* pattern;
        int par;
    } expected[] = {
        {"Pattern_17x17_Easy", 4},
        {"Pattern_17x17_Easy4", 4},
        {"Pattern_17x17_Easy2", 4},
        {"Pattern_17x17_Easy3", 4},
        {"Pattern_17x17_Easy3_ad", 5},
        {"Pattern_17x17_TopToBottom", 9},
        {"Pattern_17x17_TopToBottom_FixedHole", 9},
        {"Pattern_9x17_TopToBottom", 9},
        {"Pattern_32x32_TopToBottom", 17},
    };
    std::string error;
    const std::optional<Project::BoardCatalogue> catalogue =
        Project::BoardCatalogue::Parse(ReadBuiltCatalogue(), error);
    ASSERT_TRUE(catalogue.has_value()) << error;
    // Stops the test on a different count, because the loop below indexes the entries by the
    // length of the expected table.
    ASSERT_EQ(catalogue->Entries().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Project::BoardEntry& entry = catalogue->Entries()[i];
        // Numbers start at 1 and follow the position in the list, so a change of order also
        // changes which number a pattern has.
        EXPECT_EQ(entry.number, static_cast<int>(i) + 1);
        EXPECT_EQ(entry.pattern->Name(), expected[i].pattern) << "board " << i + 1;
        EXPECT_EQ(entry.par, expected[i].par) << expected[i].pattern;
        EXPECT_GE(entry.par, entry.lowerBound);
    }
}

TEST(BoardCatalogueTest, DifficultyOrdersByShotsThenParOverBoundThenWindowThenPlanTime) {
    auto figures = [](const char* name, int par, int bound, double window, double planTime) {
        Solver::BoardFigures f;
        f.pattern = name;
        f.par = par;
        f.lowerBound = bound;
        f.windowSeconds = window;
        f.planSeconds = planTime;
        return f;
    };
    // Given out of order, and each neighbouring pair of the result is decided by one figure. "over
    // bound" (par 4, bound 3) follows "tight" (4, 4) despite its longer window; a window of 6.0
    // comes before 1.0; a plan time of 0.9 before 2.0. "many" and "b same" agree in all four
    // figures, so the name settles it, against the order given here.
    std::vector<Solver::BoardFigures> boards = {
        figures("many", 9, 3, 9.0, 1.0),      figures("over bound", 4, 3, 9.0, 0.9),
        figures("tight", 4, 4, 1.0, 0.9),     figures("wide", 4, 4, 6.0, 0.9),
        figures("wide slow", 4, 4, 6.0, 2.0), figures("b same", 9, 3, 9.0, 1.0),
    };
    Solver::OrderByDifficulty(boards);
    const std::vector<std::string> order = {"wide",       "wide slow", "tight",
                                            "over bound", "b same",    "many"};
    ASSERT_EQ(boards.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(boards[i].pattern, order[i]) << i;
    }
}

TEST(BoardCatalogueTest, TheFirstTwoAreOpenAndEachLaterOneOpensWhenTheOneBeforeIsWon) {
    const std::string text = R"({"boards": [
        {"number": 1, "pattern": "Pattern_17x17_Easy", "par": 4},
        {"number": 2, "pattern": "Pattern_17x17_Easy4", "par": 4},
        {"number": 3, "pattern": "Pattern_17x17_Easy2", "par": 4},
        {"number": 4, "pattern": "Pattern_17x17_Easy3", "par": 4}]})";
    std::string error;
    const auto catalogue = Project::BoardCatalogue::Parse(text, error);
    ASSERT_TRUE(catalogue.has_value()) << error;
    // Winning board 1 opens nothing new, since board 2 is open from the start. With only board 3
    // won, board 4 opens while board 3 itself stays closed, because only the board directly before
    // counts.
    const struct {
        std::vector<int> won;
        std::vector<bool> open;  // boards 1 to 4, then 5 (not in the catalogue)
    } cases[] = {
        {{}, {true, true, false, false, false}}, {{1}, {true, true, false, false, false}},
        {{2}, {true, true, true, false, false}}, {{2, 3}, {true, true, true, true, false}},
        {{3}, {true, true, false, true, false}},
    };
    for (const auto& c : cases) {
        // The catalogue keeps no record of wins; the caller answers for each entry it is asked
        // about.
        const auto isWon = [&](const Project::BoardEntry& entry) {
            return std::find(c.won.begin(), c.won.end(), entry.number) != c.won.end();
        };
        for (int number = 1; number <= 5; ++number) {
            EXPECT_EQ(catalogue->IsOpen(number, isWon),
                      c.open[static_cast<std::size_t>(number - 1)])
                << "board " << number << " with " << c.won.size() << " won";
        }
    }
}

TEST(BoardCatalogueTest, ACatalogueOfAnotherShapeIsRefusedWithItsReason) {
    // The third text numbers its only board 2, which shows that numbering must begin at 1; the
    // fourth shows that a par of 0 is refused.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[]", "not a JSON object"},
        {R"({"boards": [{"number": 1, "pattern": "Nowhere", "par": 3}]})", "Nowhere"},
        {R"({"boards": [{"number": 2, "pattern": "Pattern_17x17_Easy", "par": 3}]})", "numbered"},
        {R"({"boards": [{"number": 1, "pattern": "Pattern_17x17_Easy", "par": 0}]})", "\"par\""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason left by an earlier text cannot satisfy a later check.
        std::string error;
        EXPECT_FALSE(Project::BoardCatalogue::Parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
