/*
 * Checks the board patterns of TilePatternData as plain data, without a scene: their sizes, cell
 * codes, names and shapes. Two table tests cover the whole set, one comparing each pattern with a
 * hand-written row of facts and one looking each up by name. The other tests pin single cells,
 * rows and shapes of chosen boards. Most checks go through GetTileId, where y 0 is the bottom row,
 * while Count reads the raw array, which stores the top row first. The tests share only constant
 * data, so they can run in any order, but a changed pattern usually needs its facts changed in
 * several of them.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/HexGrid.h"
#include "game/board/TileId.h"
#include "game/board/TilePattern.h"
#include "game/board/TilePatternData.h"
#include "game/board/TilePointPrinter.h"

using Project::HexGrid;
using Project::TileId;
using Project::TilePattern;
using Project::TilePatternData;
using Project::TilePoint;

namespace {

// One tally per cell code from 0 to 4. Anything else lands in other, so a mistyped code shows up
// instead of vanishing from the sums.
struct CellCounts {
    int blank = 0;
    int walkable = 0;
    int start = 0;
    int goal = 0;
    int pole = 0;
    int other = 0;
};

// Switches on the raw codes from Cells() rather than on TileId, so that a number outside the known
// range can still be told apart. The order of rows does not matter for a tally.
CellCounts Count(const TilePattern& pattern) {
    CellCounts counts;
    for (std::uint8_t code : pattern.Cells()) {
        switch (code) {
            case 0:
                ++counts.blank;
                break;
            case 1:
                ++counts.walkable;
                break;
            case 2:
                ++counts.start;
                break;
            case 3:
                ++counts.goal;
                break;
            case 4:
                ++counts.pole;
                break;
            default:
                ++counts.other;
        }
    }
    return counts;
}

// Collects by a full scan of the pattern. The scan order is part of the result, because callers
// compare whole vectors: the two starts of Pattern_17x17_Easy4 come out as (8, 17), (15, 17) and
// must be listed that way round. An id that does not occur gives an empty vector.
std::vector<TilePoint> CellsOf(const TilePattern& pattern, TileId id) {
    std::vector<TilePoint> cells;  // y ascending, then x ascending, as the board is built
    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            if (pattern.GetTileId(x, y) == id) {
                cells.push_back({x, y});
            }
        }
    }
    return cells;
}

// Poles and blanks are not floor, so the search in CutOffFloor cannot pass through them.
bool IsFloor(TileId id) {
    return id == TileId::Walkable || id == TileId::Start || id == TileId::Goal;
}

// Floor cells (walkable or start) from which no goal can be reached over floor: a board with any
// is broken, since that floor would sink at the first shot.
std::vector<TilePoint> CutOffFloor(const TilePattern& pattern) {
    // Indexed [y][x], row first, the reverse of the (x, y) order that GetTileId takes.
    std::vector<std::vector<bool>> reached(static_cast<std::size_t>(pattern.Height()),
                                           std::vector<bool>(pattern.Width(), false));
    // The search starts from all goals at once and spreads outwards, so one pass answers for every
    // floor cell. A pattern without goals would start empty and report all its walkable and start
    // cells as cut off.
    std::vector<TilePoint> open = CellsOf(pattern, TileId::Goal);
    for (const TilePoint& goal : open) {
        reached[goal.y][goal.x] = true;
    }
    // The vector serves as a stack. The order of visits has no effect on which cells end up
    // reached.
    while (!open.empty()) {
        const TilePoint cell = open.back();
        open.pop_back();
        for (const TilePoint& next : HexGrid::GetNeighborTilePoints(cell)) {
            // Contains has to come first: a neighbour of an edge cell can lie outside the pattern,
            // and reached would then be indexed out of range.
            if (pattern.Contains(next) && !reached[next.y][next.x] &&
                IsFloor(pattern.GetTileId(next))) {
                // Marked when pushed, not when popped, so a cell enters the stack at most once and
                // the loop must end.
                reached[next.y][next.x] = true;
                open.push_back(next);
            }
        }
    }
    std::vector<TilePoint> cutOff;
    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            const TileId id = pattern.GetTileId(x, y);
            // Goals need no check here, since each was marked reached as a seed.
            if ((id == TileId::Walkable || id == TileId::Start) && !reached[y][x]) {
                cutOff.push_back({x, y});
            }
        }
    }
    return cutOff;
}

// The expected facts for one pattern, written by hand so that they do not depend on the code under
// test. Rows come before columns, so the 21 rows by 11 columns of Pattern_9x17_TopToBottom are
// entered as 21, 11.
struct PatternFacts {
    const TilePattern* pattern;
    const char* name;
    int rows;
    int columns;
    // In the order CellsOf returns them: lower y first, then lower x.
    std::vector<TilePoint> starts;
    int goals;
    int goalRow;  // -1 where the goals are not in a single row
};

// Built on the first call and kept for the whole run. A new pattern needs a row here, or the size
// check against PATTERN_COUNT fails.
const std::vector<PatternFacts>& Table() {
    static const std::vector<PatternFacts> table = {
        {&TilePatternData::Pattern_9x9, "Pattern_9x9", 11, 11, {{5, 5}}, 40, -1},
        {&TilePatternData::Pattern_9x17_TopToBottom,
         "Pattern_9x17_TopToBottom",
         21,
         11,
         {{5, 19}},
         9,
         0},
        {&TilePatternData::Pattern_17x17_TopToBottom,
         "Pattern_17x17_TopToBottom",
         20,
         23,
         {{11, 19}},
         9,
         0},
        {&TilePatternData::Pattern_17x17_TopToBottom_FixedHole,
         "Pattern_17x17_TopToBottom_FixedHole",
         20,
         23,
         {{11, 19}},
         9,
         0},
        {&TilePatternData::Pattern_15x13_3Direction,
         "Pattern_15x13_3Direction",
         13,
         15,
         {{7, 7}},
         37,
         -1},
        {&TilePatternData::Pattern_17x17_3Direction,
         "Pattern_17x17_3Direction",
         19,
         23,
         {{11, 10}},
         43,
         -1},
        {&TilePatternData::Pattern_17x17_Easy, "Pattern_17x17_Easy", 20, 24, {{10, 19}}, 10, 0},
        {&TilePatternData::Pattern_17x17_Easy2, "Pattern_17x17_Easy2", 20, 24, {{9, 19}}, 10, 2},
        {&TilePatternData::Pattern_17x17_Easy3, "Pattern_17x17_Easy3", 21, 24, {{8, 18}}, 10, 2},
        {&TilePatternData::Pattern_17x17_Easy4,
         "Pattern_17x17_Easy4",
         21,
         24,
         {{8, 17}, {15, 17}},
         10,
         2},
        {&TilePatternData::Pattern_17x17_Easy3_ad,
         "Pattern_17x17_Easy3_ad",
         21,
         24,
         {{8, 19}},
         10,
         2},
        {&TilePatternData::Pattern_32x32_TopToBottom,
         "Pattern_32x32_TopToBottom",
         40,
         41,
         {{19, 38}},
         15,
         0},
        {&TilePatternData::Pattern_9x17_LeftToRight,
         "Pattern_9x17_LeftToRight",
         21,
         11,
         {{1, 10}},
         37,
         -1},
    };
    return table;
}

}  // namespace

TEST(TilePatternDataTable, EveryPatternMatchesItsTableRow) {
    // Fatal, because a pattern missing from the table would otherwise go untested without notice.
    ASSERT_EQ(Table().size(), static_cast<std::size_t>(TilePatternData::PATTERN_COUNT));
    for (const PatternFacts& facts : Table()) {
        SCOPED_TRACE(facts.name);
        const TilePattern& pattern = *facts.pattern;
        EXPECT_EQ(pattern.Name(), facts.name);
        EXPECT_EQ(pattern.Height(), facts.rows);
        EXPECT_EQ(pattern.Width(), facts.columns);
        // The cells form a full rectangle, blanks included: 11 by 11 gives 121 for Pattern_9x9.
        EXPECT_EQ(pattern.Cells().size(), static_cast<std::size_t>(facts.rows * facts.columns));
        EXPECT_EQ(CellsOf(pattern, TileId::Start), facts.starts);
        const std::vector<TilePoint> goals = CellsOf(pattern, TileId::Goal);
        EXPECT_EQ(static_cast<int>(goals.size()), facts.goals);
        // Boards whose goals spread over several rows carry -1 and are checked by goal count
        // alone.
        if (facts.goalRow >= 0) {
            for (const TilePoint& goal : goals) {
                EXPECT_EQ(goal.y, facts.goalRow) << "goal at x " << goal.x;
            }
        }
        EXPECT_EQ(Count(pattern).other, 0) << "codes run from 0 to 4 only";
        EXPECT_TRUE(CutOffFloor(pattern).empty()) << "all floor must lead to a goal";
    }
}

// Find must return the very object listed in All(), not merely an equal one, since pointers are
// compared. The lookups at the end show that a name has to match exactly, including its case, and
// that an unknown or empty name gives null.
TEST(TilePatternDataTable, NamesAreUniqueAndFindReachesEachPattern) {
    std::set<std::string> names;
    for (const TilePattern* pattern : TilePatternData::All()) {
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE(names.insert(std::string(pattern->Name())).second) << pattern->Name();
        EXPECT_EQ(TilePatternData::Find(pattern->Name()), pattern);
        EXPECT_EQ(TilePatternData::Name(*pattern), pattern->Name());
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(TilePatternData::PATTERN_COUNT));
    EXPECT_EQ(TilePatternData::Find("Pattern_17x17_Easy5"), nullptr);
    EXPECT_EQ(TilePatternData::Find(""), nullptr);
    EXPECT_EQ(TilePatternData::Find("pattern_9x9"), nullptr);
}

// The two boards have the same amount of floor, 135 + 1 + 10 = 146 and 134 + 2 + 10 = 146, because
// Easy4 turns one more walkable cell into a start.
TEST(TilePatternDataPlayed, CellCountsOfThePlayedBoards) {
    struct Case {
        const TilePattern* pattern;
        int walkable;
        int start;
        int goal;
    };
    const Case cases[] = {
        {&TilePatternData::Pattern_17x17_Easy3, 135, 1, 10},
        {&TilePatternData::Pattern_17x17_Easy4, 134, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern->Name());
        const CellCounts counts = Count(*c.pattern);
        EXPECT_EQ(counts.walkable, c.walkable);
        EXPECT_EQ(counts.start, c.start);
        EXPECT_EQ(counts.goal, c.goal);
        EXPECT_EQ(counts.pole, 0);
        // Blanks are what remains of the 24 by 21 rectangle: 504 - 146 = 358 on both boards.
        EXPECT_EQ(counts.blank, 24 * 21 - c.walkable - c.start - c.goal);
    }
}

// Most probes come in pairs on either side of an edge, such as goal at (15, 2) and blank at (16,
// 2), so a pattern shifted by one column fails. The last check ties the two row orders together: y
// 18 of 21 rows is array row 20 - 18 = 2, which makes the index 2 * 24 + 8 = 56.
TEST(TilePatternDataPlayed, CellsReadThroughTilePoints) {
    const TilePattern& easy3 = TilePatternData::Pattern_17x17_Easy3;
    const TilePattern& easy4 = TilePatternData::Pattern_17x17_Easy4;
    struct Case {
        const TilePattern* pattern;
        TilePoint cell;
        TileId id;
    };
    const Case cases[] = {
        {&easy3, {8, 18}, TileId::Start},     {&easy3, {0, 0}, TileId::Blank},
        {&easy3, {6, 2}, TileId::Goal},       {&easy3, {15, 2}, TileId::Goal},
        {&easy3, {16, 2}, TileId::Blank},     {&easy3, {5, 2}, TileId::Blank},
        {&easy3, {5, 7}, TileId::Walkable},   {&easy3, {4, 7}, TileId::Blank},
        {&easy3, {14, 20}, TileId::Walkable}, {&easy3, {18, 20}, TileId::Walkable},
        {&easy3, {19, 20}, TileId::Blank},    {&easy4, {8, 17}, TileId::Start},
        {&easy4, {15, 17}, TileId::Start},    {&easy4, {8, 18}, TileId::Walkable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern->Name()) + " " + ::testing::PrintToString(c.cell));
        EXPECT_EQ(c.pattern->GetTileId(c.cell), c.id);
    }
    // The array keeps the top row first: cell (8, 18) of a 21-row board is array row 2.
    EXPECT_EQ(easy3.Cells()[2 * 24 + 8], static_cast<std::uint8_t>(TileId::Start));
}

TEST(TilePatternDataPlayed, GoalRowAndLegsOfBothBoards) {
    for (const TilePattern* pattern :
         {&TilePatternData::Pattern_17x17_Easy3, &TilePatternData::Pattern_17x17_Easy4}) {
        SCOPED_TRACE(pattern->Name());
        std::vector<TilePoint> goalRow;
        // Both ends count, so this is ten cells. Comparing the full vectors also rules out a goal
        // anywhere else on the board.
        for (int x = 6; x <= 15; ++x) {
            goalRow.push_back({x, 2});
        }
        EXPECT_EQ(CellsOf(*pattern, TileId::Goal), goalRow);
        for (int y = 3; y <= 6; ++y) {
            for (int x = 0; x < pattern->Width(); ++x) {
                // Two legs, each two cells wide, join the goal row to the board above. Every other
                // cell of rows 3 to 6 has to be blank, so a widened leg fails as well as a broken
                // one.
                const bool leg = x == 9 || x == 10 || x == 13 || x == 14;
                EXPECT_EQ(pattern->GetTileId(x, y), leg ? TileId::Walkable : TileId::Blank)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
}

// Three cells change: (8, 18) goes from start to walkable, while (8, 17) and (15, 17) go from
// walkable to start. The scan uses the bounds of Easy3 for both boards, which works because both
// are 24 by 21.
TEST(TilePatternDataPlayed, Easy4DiffersFromEasy3OnlyInRows17And18) {
    const TilePattern& easy3 = TilePatternData::Pattern_17x17_Easy3;
    const TilePattern& easy4 = TilePatternData::Pattern_17x17_Easy4;
    std::vector<TilePoint> differences;
    for (int y = 0; y < easy3.Height(); ++y) {
        for (int x = 0; x < easy3.Width(); ++x) {
            if (easy3.GetTileId(x, y) != easy4.GetTileId(x, y)) {
                differences.push_back({x, y});
            }
        }
    }
    EXPECT_EQ(differences, (std::vector<TilePoint>{{8, 17}, {15, 17}, {8, 18}}));
}

// Poles may replace walkable cells only, never a start or a goal, and all other cells must equal
// those of the plain funnel. Changing one of the two patterns therefore means changing the other.
TEST(TilePatternDataLayout, FixedHoleIsTheFunnelWithSeventeenSeparatePoles) {
    const TilePattern& funnel = TilePatternData::Pattern_17x17_TopToBottom;
    const TilePattern& holed = TilePatternData::Pattern_17x17_TopToBottom_FixedHole;
    const std::vector<TilePoint> poles = CellsOf(holed, TileId::Pole);
    EXPECT_EQ(poles.size(), 17u);
    for (int y = 0; y < funnel.Height(); ++y) {
        for (int x = 0; x < funnel.Width(); ++x) {
            const TileId id = holed.GetTileId(x, y);
            if (id == TileId::Pole) {
                EXPECT_EQ(funnel.GetTileId(x, y), TileId::Walkable) << "(" << x << ", " << y << ")";
            } else {
                EXPECT_EQ(funnel.GetTileId(x, y), id) << "(" << x << ", " << y << ")";
            }
        }
    }
    for (const TilePoint& pole : poles) {
        for (const TilePoint& next : HexGrid::GetNeighborTilePoints(pole)) {
            // A neighbour may lie off the pattern. It then reads as blank, so no Contains check is
            // needed here.
            EXPECT_NE(holed.GetTileId(next), TileId::Pole) << ::testing::PrintToString(pole);
        }
    }
}

// Rows are read from the goals at y 0 upwards, so a funnel that narrows towards the goals shows as
// a width that never shrinks as y grows. Equal widths in neighbouring rows are allowed.
TEST(TilePatternDataLayout, FunnelNarrowsFromSeventeenToTheNineGoals) {
    const TilePattern& funnel = TilePatternData::Pattern_17x17_TopToBottom;
    int previous = 0;
    for (int y = 0; y < funnel.Height(); ++y) {
        int width = 0;
        for (int x = 0; x < funnel.Width(); ++x) {
            width += IsFloor(funnel.GetTileId(x, y)) ? 1 : 0;
        }
        EXPECT_GE(width, previous) << "row " << y;
        previous = width;
    }
    // After the loop this holds the width of the top row, y 19.
    EXPECT_EQ(previous, 17);
}

TEST(TilePatternDataLayout, Easy3AdKeepsTheWholeOfEasy3) {
    const TilePattern& easy3 = TilePatternData::Pattern_17x17_Easy3;
    const TilePattern& ad = TilePatternData::Pattern_17x17_Easy3_ad;
    for (int y = 0; y < easy3.Height(); ++y) {
        for (int x = 0; x < easy3.Width(); ++x) {
            TileId expected = easy3.GetTileId(x, y);
            if (expected == TileId::Start) {
                expected = TileId::Walkable;  // the start moved up into the new strip
            }
            // Blank cells of Easy3 are left unchecked, since that is where the larger board may
            // add floor. Its own start at (8, 19) passes for this reason.
            if (expected != TileId::Blank) {
                EXPECT_EQ(ad.GetTileId(x, y), expected) << "(" << x << ", " << y << ")";
            }
        }
    }
    // The added path runs down the left edge, two wide, from the top to the goal row.
    for (int y = 2; y <= 20; ++y) {
        EXPECT_EQ(ad.GetTileId(0, y), TileId::Walkable) << y;
        EXPECT_EQ(ad.GetTileId(1, y), TileId::Walkable) << y;
    }
}

TEST(TilePatternDataLayout, RingedAndBorderedBlocks) {
    // Pattern_9x9: the whole outer ring is goal, the inside all floor.
    const TilePattern& ring = TilePatternData::Pattern_9x9;
    // The edge of an 11 by 11 square has 121 - 81 = 40 cells, the goal count given in the table.
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const bool edge = x == 0 || y == 0 || x == 10 || y == 10;
            const TileId id = ring.GetTileId(x, y);
            EXPECT_EQ(id == TileId::Goal, edge) << "(" << x << ", " << y << ")";
        }
    }
    // Pattern_32x32_TopToBottom: a blank border left, right and on top; the bottom row is floor
    // except the goals at x 12 to 26.
    const TilePattern& big = TilePatternData::Pattern_32x32_TopToBottom;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 41; ++x) {
            TileId expected = TileId::Walkable;
            // The border is tested first, so the corners of row 0 are blank and its floor runs
            // from x 1 to 39. The goals from 12 to 26 make the 15 of the table.
            if (x == 0 || x == 40 || y == 39) {
                expected = TileId::Blank;
            } else if (y == 0 && x >= 12 && x <= 26) {
                expected = TileId::Goal;
            } else if (x == 19 && y == 38) {
                expected = TileId::Start;
            }
            EXPECT_EQ(big.GetTileId(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

// The four points lie one step past each side of a 24 by 21 board, and (23, 20) is the last cell
// inside. Code that looks at neighbours relies on such reads giving blank.
TEST(TilePatternDataLayout, PointsOffAPatternReadAsBlank) {
    const TilePattern& easy3 = TilePatternData::Pattern_17x17_Easy3;
    for (const TilePoint& off :
         {TilePoint{-1, 2}, TilePoint{24, 2}, TilePoint{8, 21}, TilePoint{8, -1}}) {
        EXPECT_FALSE(easy3.Contains(off));
        EXPECT_EQ(easy3.GetTileId(off), TileId::Blank) << ::testing::PrintToString(off);
    }
    EXPECT_TRUE(easy3.Contains({23, 20}));
}
