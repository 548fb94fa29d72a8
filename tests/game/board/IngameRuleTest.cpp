#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "game/board/IngameRule.h"
#include "game/board/TilePatternData.h"
#include "game/board/TilePointPrinter.h"

using Project::IngameRule;
using Project::TilePattern;
using Project::TilePatternData;
using Project::TilePoint;

namespace {

void ExpectPosition(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, 0.0f);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

}  // namespace

TEST(IngameRuleGeometry, CellCentresSitOnTheHexColumns) {
    struct Case {
        TilePoint cell;
        glm::vec3 centre;
    };
    const Case cases[] = {
        {{0, 0}, {0.0f, 0.0f, 0.0f}},
        {{1, 0}, {0.866f, 0.0f, 0.5f}},
        {{2, 3}, {1.732f, 0.0f, 3.0f}},
        {{3, 2}, {2.598f, 0.0f, 2.5f}},
        // The first two goal centres of the played boards and the two start cells of Easy4.
        {{6, 2}, {5.196f, 0.0f, 2.0f}},
        {{7, 2}, {6.062f, 0.0f, 2.5f}},
        {{8, 17}, {6.928f, 0.0f, 17.0f}},
        {{15, 17}, {12.99f, 0.0f, 17.5f}},
        // A negative odd column is odd too: half a row up.
        {{-1, 0}, {-0.866f, 0.0f, 0.5f}},
        {{-3, -2}, {-2.598f, 0.0f, -1.5f}},
        {{-2, -1}, {-1.732f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cell));
        ExpectPosition(IngameRule::CalcTilePosition(c.cell.x, c.cell.y), c.centre);
        ExpectPosition(IngameRule::CalcTilePosition(c.cell), c.centre);
    }
}

TEST(IngameRuleGeometry, CentresOfEvenOddAndNegativeCellsMapBackExactly) {
    for (int x = -48; x <= 48; ++x) {
        for (int y = -30; y <= 45; ++y) {
            const TilePoint back = IngameRule::CalcTilePoint(IngameRule::CalcTilePosition(x, y));
            ASSERT_EQ(back, (TilePoint{x, y})) << "cell (" << x << ", " << y << ")";
        }
    }
}

TEST(IngameRuleGeometry, EveryCellOfEveryPatternMapsBack) {
    for (const TilePattern* pattern : TilePatternData::All()) {
        SCOPED_TRACE(pattern->Name());
        for (int y = 0; y < pattern->Height(); ++y) {
            for (int x = 0; x < pattern->Width(); ++x) {
                ASSERT_EQ(IngameRule::CalcTilePoint(IngameRule::CalcTilePosition(x, y)),
                          (TilePoint{x, y}));
            }
        }
    }
}

// Single precision loses the column for a few large centres; no built-in board is that wide, but
// a board that grows would hit it, so the limit is pinned here.
TEST(IngameRuleGeometry, SinglePrecisionLosesTheFirstColumnsAt49And59) {
    std::vector<int> shortColumns;
    for (int x = 0; x <= 60; ++x) {
        const TilePoint back = IngameRule::CalcTilePoint(IngameRule::CalcTilePosition(x, 0));
        if (back.x != x) {
            EXPECT_EQ(back.x, x - 1);
            shortColumns.push_back(x);
        }
    }
    EXPECT_EQ(shortColumns, (std::vector<int>{49, 59}));
}

TEST(IngameRuleGeometry, PointsTruncateTowardZero) {
    struct Case {
        glm::vec3 position;
        TilePoint cell;
    };
    const Case cases[] = {
        {{0.4f, 0.0f, 2.9f}, {0, 2}},
        {{0.9f, 0.0f, 2.9f}, {1, 2}},
        // Toward zero, not floor: both coordinates land on 0.
        {{-0.5f, 0.0f, -0.5f}, {0, 0}},
        // Up to one pitch beyond a centre in +x and +z still reads the centre's cell.
        {{1.732f + 0.8f, 0.0f, 3.9f}, {2, 3}},
        {{2.598f + 0.05f, 0.0f, 2.5f + 0.99f}, {3, 2}},
        // Just below a centre in z falls into the row below; just left in x into the column to
        // the left, which is odd here and so also drops a row.
        {{1.732f, 0.0f, 2.99f}, {2, 2}},
        {{1.73f, 0.0f, 3.0f}, {1, 2}},
        {{0.866f, 0.0f, 0.49f}, {1, 0}},
        // The height plays no part.
        {{0.866f, 7.0f, 0.5f}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cell));
        EXPECT_EQ(IngameRule::CalcTilePoint(c.position), c.cell);
    }
}

// Bad input is logged, so these run with an engine to catch the log.
class IngameRuleWarnings : public Testing::RuntimeTest {};

TEST_F(IngameRuleWarnings, PositionsOutOfRangeSaturateAndNonFiniteOnesAreLogged) {
    Engine::LogCapture log;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(IngameRule::CalcTilePoint({std::nanf(""), 0.0f, std::nanf("")}), (TilePoint{0, 0}));
    const TilePoint far = IngameRule::CalcTilePoint({inf, 0.0f, -inf});
    EXPECT_EQ(far.x, std::numeric_limits<int>::max());
    EXPECT_EQ(far.y, std::numeric_limits<int>::min());
    const TilePoint huge = IngameRule::CalcTilePoint({-1e30f, 0.0f, 1e30f});
    EXPECT_EQ(huge.x, std::numeric_limits<int>::min());
    EXPECT_EQ(huge.y, std::numeric_limits<int>::max());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2);
}

TEST(IngameRuleStage, StagesAlternateBetweenTheTwoPlayedPatterns) {
    const TilePattern& easy3 = TilePatternData::Pattern_17x17_Easy3;
    const TilePattern& easy4 = TilePatternData::Pattern_17x17_Easy4;
    struct Case {
        int stageId;
        const TilePattern* pattern;
    };
    const Case cases[] = {
        {1, &easy3},   {2, &easy4},       {3, &easy3},          {10, &easy4},
        {999, &easy3}, {1000000, &easy4}, {2147483647, &easy3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageId);
        EXPECT_EQ(&IngameRule::GetStageTilePattern(c.stageId), c.pattern);
    }
}

TEST(IngameRuleStage, TheCycleIsTheSharedPatternsNotCopies) {
    ASSERT_EQ(IngameRule::DEFAULT_TILE_PATTERNS.size(), 2u);
    EXPECT_EQ(IngameRule::DEFAULT_TILE_PATTERNS[0], &TilePatternData::Pattern_17x17_Easy3);
    EXPECT_EQ(IngameRule::DEFAULT_TILE_PATTERNS[1], &TilePatternData::Pattern_17x17_Easy4);
}

TEST_F(IngameRuleWarnings, StageIdsBelowOneStillCycleAndAreLogged) {
    Engine::LogCapture log;
    EXPECT_EQ(&IngameRule::GetStageTilePattern(0), &TilePatternData::Pattern_17x17_Easy4);
    EXPECT_EQ(&IngameRule::GetStageTilePattern(-1), &TilePatternData::Pattern_17x17_Easy3);
    // Even, like stage 2.
    EXPECT_EQ(&IngameRule::GetStageTilePattern(-2147483647 - 1),
              &TilePatternData::Pattern_17x17_Easy4);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 3);
    EXPECT_EQ(&IngameRule::GetStageTilePattern(1), &TilePatternData::Pattern_17x17_Easy3);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 3);
}

class IngameRuleDurability : public Testing::RuntimeTest {
protected:
    // The setting is process-wide; every test starts and ends at the start-up value.
    IngameRuleDurability() { IngameRule::ResetTileDurability(); }
    ~IngameRuleDurability() override { IngameRule::ResetTileDurability(); }
};

TEST_F(IngameRuleDurability, StartsOffAndTheCrackLevelFollowsEachChange) {
    EXPECT_EQ(IngameRule::TileDurabilityMax(), 0.0f);
    EXPECT_EQ(IngameRule::TileDurabilityShowCrack(), 0.0f);

    IngameRule::ChangeTileDurability(0.3f);
    EXPECT_EQ(IngameRule::TileDurabilityMax(), 0.3f);
    EXPECT_EQ(IngameRule::TileDurabilityShowCrack(), 0.3f * 0.5f);
    EXPECT_FLOAT_EQ(IngameRule::TileDurabilityShowCrack(), 0.15f);

    for (float candidate : IngameRule::TILE_DURABILITY_MAX_CANDIDATES) {
        IngameRule::ChangeTileDurability(candidate);
        EXPECT_EQ(IngameRule::TileDurabilityMax(), candidate);
        EXPECT_EQ(IngameRule::TileDurabilityShowCrack(), candidate * 0.5f);
    }

    IngameRule::ChangeTileDurability(0.0f);
    EXPECT_EQ(IngameRule::TileDurabilityMax(), 0.0f);
}

TEST_F(IngameRuleDurability, ResetReturnsToTheStartUpValue) {
    IngameRule::ChangeTileDurability(0.5f);
    IngameRule::ResetTileDurability();
    EXPECT_EQ(IngameRule::TileDurabilityMax(), 0.0f);
    EXPECT_EQ(IngameRule::TileDurabilityShowCrack(), 0.0f);
}

TEST_F(IngameRuleDurability, NegativeOrNonFiniteValuesAreRefusedWithAWarning) {
    IngameRule::ChangeTileDurability(0.2f);
    Engine::LogCapture log;
    for (float bad : {-0.1f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        IngameRule::ChangeTileDurability(bad);
        EXPECT_EQ(IngameRule::TileDurabilityMax(), 0.2f);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 3);
}
