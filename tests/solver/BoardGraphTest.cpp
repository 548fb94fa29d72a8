#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/board/TilePatternData.h"
#include "solver/BoardGraph.h"
#include "solver/CandidateCuts.h"

using Project::TilePattern;
using Project::TilePatternData;
using Project::TilePoint;
using Solver::BoardGraph;

namespace {

// Cell codes: 0 blank, 1 walkable, 2 start, 3 goal; first array row is the top.
constexpr std::uint8_t ONE_WIDE[] = {
    2,  // y3
    1,  // y2
    1,  // y1
    3,  // y0
};
constexpr TilePattern ONE_WIDE_PATTERN{"OneWide", 1, 4, ONE_WIDE};

// Two columns: the odd one sits half a row higher, so a crossing needs both cells of a row.
constexpr std::uint8_t TWO_WIDE[] = {
    2, 0,  // y4
    1, 1,  // y3
    1, 1,  // y2
    1, 1,  // y1
    3, 3,  // y0
};
constexpr TilePattern TWO_WIDE_PATTERN{"TwoWide", 2, 5, TWO_WIDE};

constexpr std::uint8_t START_ON_GOAL[] = {
    2, 1,  // y1
    3, 3,  // y0
};
constexpr TilePattern START_ON_GOAL_PATTERN{"StartOnGoal", 2, 2, START_ON_GOAL};

std::vector<TilePoint> Points(const BoardGraph& graph, const std::vector<int>& nodes) {
    std::vector<TilePoint> points;
    for (const int node : nodes) {
        points.push_back(graph.Point(node));
    }
    return points;
}

}  // namespace

TEST(BoardGraphTest, TheMinimumCutCountsTheNarrowestCrossing) {
    const struct {
        const TilePattern* pattern;
        int bound;
    } cases[] = {
        {&ONE_WIDE_PATTERN, 1},
        {&TWO_WIDE_PATTERN, 2},
        // The stage boards: the start cell of Easy3 has three floor neighbours; Easy4's two start
        // cells are cut apart from the goals only at the four leg cells of a row.
        {&TilePatternData::Pattern_17x17_Easy3, 3},
        {&TilePatternData::Pattern_17x17_Easy4, 4},
    };
    for (const auto& c : cases) {
        const BoardGraph graph(*c.pattern);
        EXPECT_EQ(graph.MinCutSize(graph.EmptySet(), 100), c.bound) << c.pattern->Name();
        for (const bool nearStarts : {true, false}) {
            const std::vector<int> cut = graph.MinCut(graph.EmptySet(), 100, nearStarts);
            ASSERT_EQ(static_cast<int>(cut.size()), c.bound) << c.pattern->Name();
            BoardGraph::NodeSet removed = graph.EmptySet();
            for (const int node : cut) {
                removed[static_cast<std::size_t>(node)] = 1;
            }
            EXPECT_TRUE(graph.Separates(removed)) << c.pattern->Name();
            // Every node of a minimum cut is needed.
            for (const int node : cut) {
                removed[static_cast<std::size_t>(node)] = 0;
                EXPECT_FALSE(graph.Separates(removed)) << c.pattern->Name();
                removed[static_cast<std::size_t>(node)] = 1;
            }
        }
        // Below the bound the flow reports "more than the limit".
        EXPECT_EQ(graph.MinCutSize(graph.EmptySet(), c.bound - 1), c.bound);
        EXPECT_TRUE(graph.MinCut(graph.EmptySet(), c.bound - 1, true).empty());
    }
}

TEST(BoardGraphTest, TheCutNearestTheStartOfEasy3IsItsThreeNeighbours) {
    const BoardGraph graph(TilePatternData::Pattern_17x17_Easy3);
    std::vector<TilePoint> cut = Points(graph, graph.MinCut(graph.EmptySet(), 10, true));
    const std::vector<TilePoint> expected = {{8, 17}, {9, 17}, {9, 18}};
    auto byXY = [](TilePoint a, TilePoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(cut.begin(), cut.end(), byXY);
    EXPECT_EQ(cut, expected);
}

TEST(BoardGraphTest, AStartBesideAGoalCannotBeCut) {
    const BoardGraph graph(START_ON_GOAL_PATTERN);
    EXPECT_EQ(graph.MinCutSize(graph.EmptySet(), 10), 11);
    EXPECT_TRUE(graph.MinCut(graph.EmptySet(), 10, true).empty());
    EXPECT_FALSE(graph.Separates(graph.EmptySet()));
}

TEST(BoardGraphTest, ShortestPathAndDistancesFollowTheColumn) {
    const BoardGraph graph(ONE_WIDE_PATTERN);
    const std::vector<TilePoint> path = Points(graph, graph.ShortestPath(graph.EmptySet()));
    const std::vector<TilePoint> expected = {{0, 3}, {0, 2}, {0, 1}};
    EXPECT_EQ(path, expected);
    const int middle = graph.NodeAt({0, 2});
    ASSERT_GE(middle, 0);
    EXPECT_EQ(graph.DistancesFromStarts()[static_cast<std::size_t>(middle)], 1);
    EXPECT_EQ(graph.DistancesToGoals()[static_cast<std::size_t>(middle)], 2);
    EXPECT_EQ(graph.NodeAt({0, 0}), -1);  // goal floor is not an inside node
    EXPECT_EQ(graph.NodeAt({5, 5}), -1);
}

TEST(CandidateCutsTest, EveryCandidateIsAMinimalSeparatorAndTheSmallestComeFirst) {
    for (const TilePattern* pattern : TilePatternData::All()) {
        const BoardGraph graph(*pattern);
        const int bound = graph.MinCutSize(graph.EmptySet(), graph.NodeCount());
        Solver::CandidateCutLimits limits;
        limits.enumerationBudget = 2000;  // enough for many; the sanitizer build is slow
        const auto cuts = Solver::FindCandidateCuts(graph, limits);
        ASSERT_FALSE(cuts.empty()) << pattern->Name();
        EXPECT_EQ(static_cast<int>(cuts.front().size()), bound) << pattern->Name();
        std::size_t previous = 0;
        for (const auto& cut : cuts) {
            EXPECT_GE(cut.size(), previous);
            previous = cut.size();
            BoardGraph::NodeSet removed = graph.EmptySet();
            for (const int node : cut) {
                EXPECT_FALSE(graph.IsStart(node));
                removed[static_cast<std::size_t>(node)] = 1;
            }
            EXPECT_TRUE(graph.Separates(removed)) << pattern->Name();
            EXPECT_EQ(Solver::ShrinkToMinimal(graph, cut).size(), cut.size()) << pattern->Name();
        }
    }
}
