/*
 * Checks that boards made from a seed are repeatable, keep a fixed shape, can be crossed and
 * survive a round trip through their text rows, and that daily dates are parsed strictly.
 * Generated boards are inspected cell by cell through their pattern, then handed to the solver's
 * graph to look for a path.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/BoardGenerator.h"
#include "game/board/DailyDate.h"
#include "game/board/TileId.h"
#include "solver/BoardGraph.h"

using Project::BoardGenerator;
using Project::TileId;

// The two boards differ only in name, so equal rows show that the name plays no part in the
// layout.
TEST(BoardGeneratorTest, ASeedAlwaysMakesTheSameBoardAndSeedsMakeDifferentOnes) {
    const auto a = BoardGenerator::Generate(20270104, "A");
    const auto b = BoardGenerator::Generate(20270104, "B");
    EXPECT_EQ(a->Rows(), b->Rows());
    int different = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        different += BoardGenerator::Generate(seed, "x")->Rows() !=
                             BoardGenerator::Generate(seed + 100, "y")->Rows()
                         ? 1
                         : 0;
    }
    // Seeds 1 to 20 are each compared with the seed 100 higher; up to two of the twenty pairs may
    // coincide.
    EXPECT_GE(different, 18);
}

TEST(BoardGeneratorTest, EveryBoardHasTheBuiltInShapeAndAWayFromEachStartToAGoal) {
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        const auto board = BoardGenerator::Generate(seed * 7919, "Generated");
        const Project::TilePattern& pattern = board->Pattern();
        ASSERT_EQ(pattern.Width(), 24);
        ASSERT_EQ(pattern.Height(), 21);
        int starts = 0;
        for (int y = 0; y < pattern.Height(); ++y) {
            for (int x = 0; x < pattern.Width(); ++x) {
                const TileId id = pattern.GetTileId(x, y);
                if (id == TileId::Goal) {
                    EXPECT_EQ(y, 2) << "a goal off the goal row at " << x;
                }
                if (id == TileId::Start) {
                    ++starts;
                    EXPECT_GE(y, 18);
                }
                // The margin is columns 0 to 3 and 21 to 23 and rows 0, 1 and 20. Goals may reach
                // into the side columns, but the check above holds them to row 2. Starts can't be
                // in the margin, which leaves them rows 18 and 19.
                if (x < 4 || x > 20 || y > 19 || y < 2) {
                    EXPECT_TRUE(id == TileId::Blank || id == TileId::Goal) << x << "," << y;
                }
            }
        }
        EXPECT_TRUE(starts == 1 || starts == 2) << starts;
        const Solver::BoardGraph graph(pattern);
        EXPECT_FALSE(graph.ShortestPath(graph.EmptySet()).empty());
        // Read back from its rows, it is the same board.
        const auto again = Project::GeneratedBoard::FromRows("Again", board->Rows());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Rows(), board->Rows());
    }
}

// One case each for rows of different lengths, a character that stands for no cell, and no rows at
// all; each gives null rather than a partial board.
TEST(BoardGeneratorTest, RowsOfUnevenLengthOrUnknownCellsAreNoBoard) {
    EXPECT_EQ(Project::GeneratedBoard::FromRows("x", {"oo", "o"}), nullptr);
    EXPECT_EQ(Project::GeneratedBoard::FromRows("x", {"oX"}), nullptr);
    EXPECT_EQ(Project::GeneratedBoard::FromRows("x", {}), nullptr);
}

TEST(DailyDateTest, OnlyRealDatesWrittenYyyyMmDdAreRead) {
    const struct {
        const char* text;
        bool valid;
        int number;
    } cases[] = {
        {"2027-01-04", true, 20270104}, {"2028-02-29", true, 20280229}, {"2027-02-29", false, 0},
        {"2027-13-01", false, 0},       {"2027-1-04", false, 0},        {"2027-01-04 ", false, 0},
        {"1969-12-31", false, 0},       {"2027/01/04", false, 0},       {"", false, 0},
        {"+027-01-04", false, 0},
    };
    for (const auto& c : cases) {
        const auto date = Project::DailyDate::Parse(c.text);
        EXPECT_EQ(date.has_value(), c.valid) << c.text;
        if (date) {
            EXPECT_EQ(date->Number(), c.number);
            EXPECT_EQ(date->Text(), c.text);
        }
    }
}
