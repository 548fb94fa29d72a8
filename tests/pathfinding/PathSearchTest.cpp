/*
 * Checks multi-target searches on hex boards: which path each target gets, how ties fall, what
 * counts as an error, and that results stay right after the board changes. Search starts a request
 * and flushes the pathfinder, so the paths can be read when it returns; Cells turns grid cells
 * into the world points a request takes. Distances counts steps by a slow, independent method, and
 * the tests on large boards hold the returned paths against it. Paths come back in the order of
 * the targets, with an empty one for a target that was not reached.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/PathSearch.h"
#include "pathfinding/Pathfinder.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::HexGridGraph;
using Pathfinding::PathSearch;

class PathSearchTest : public Testing::PathfindingTest {
protected:
    PathSearch Search(const glm::vec3& start, std::vector<glm::vec3> targets) {
        PathSearch search = _pathfinder->StartMultiTargetSearch(start, std::move(targets));
        // The paths can be read only once the search is done; Flush finishes it here without
        // stepping a frame.
        _pathfinder->Flush();
        EXPECT_TRUE(search.IsDone());
        return search;
    }
    std::vector<glm::vec3> Cells(std::initializer_list<glm::ivec2> cells) {
        std::vector<glm::vec3> points;
        for (const glm::ivec2& cell : cells) {
            points.push_back(Centre(cell.x, cell.y));
        }
        return points;
    }
    // Steps from `start` to every node over open nodes, by plain relaxation.
    std::vector<int> Distances(int start) {
        // INT_MAX marks a node not reached so far. With an open start, closed and cut-off nodes
        // keep it to the end.
        std::vector<int> distance(static_cast<std::size_t>(Graph().NodeCount()), INT_MAX);
        distance[static_cast<std::size_t>(start)] = 0;
        // Passes repeat until one changes nothing. On an open 3 by 1 board from node 0, the first
        // pass gives 0, 1, 2 and the second finds nothing to improve. The order of the nodes
        // affects the number of passes, not the result.
        for (bool changed = true; changed;) {
            changed = false;
            for (int node = 0; node < Graph().NodeCount(); ++node) {
                // Skipping unreached nodes also keeps the + 1 below from overflowing INT_MAX.
                if (!Graph().IsWalkable(node) || distance[node] == INT_MAX) {
                    continue;
                }
                const glm::ivec2 cell = Graph().CellOf(node);
                for (const glm::ivec2& next : HexGridGraph::NeighbourCells(cell.x, cell.y)) {
                    if (Graph().IsWalkableAt(next.x, next.y)) {
                        // The IsWalkableAt test comes first, so this index belongs to a node that
                        // exists.
                        int& d = distance[static_cast<std::size_t>(Graph().NodeAt(next.x, next.y))];
                        if (distance[node] + 1 < d) {
                            d = distance[node] + 1;
                            changed = true;
                        }
                    }
                }
            }
        }
        return distance;
    }
};

TEST_F(PathSearchTest, AStartOnATargetGivesThatTargetASinglePoint) {
    MakeBoard({"#####", "#####", "#####"});
    // Slightly off the centre: the path still starts on the node itself.
    const PathSearch search =
        Search(Centre(2, 1) + glm::vec3(0.1f, 0.0f, 0.2f), Cells({{2, 1}, {4, 2}}));
    ASSERT_FALSE(search.Error());
    ASSERT_EQ(search.Paths().size(), 2u);
    EXPECT_EQ(search.Paths()[0], std::vector<glm::vec3>{Centre(2, 1)});
    EXPECT_EQ(search.Paths()[1].front(), Centre(2, 1));
    EXPECT_EQ(search.Paths()[1].back(), Centre(4, 2));
}

TEST_F(PathSearchTest, TargetsAtEqualDistanceKeepTheirOrder) {
    MakeBoard({"#######", "#######", "#######", "#######", "#######"});
    // Both targets are two steps away, hence three points each. Swapping the request must swap the
    // paths, so neither direction is favoured.
    for (const bool reversed : {false, true}) {
        const glm::ivec2 down(3, 0);
        const glm::ivec2 up(3, 4);
        const PathSearch search =
            Search(Centre(3, 2), reversed ? Cells({up, down}) : Cells({down, up}));
        ASSERT_EQ(search.Paths().size(), 2u);
        EXPECT_EQ(search.Paths()[0].size(), 3u);
        EXPECT_EQ(search.Paths()[1].size(), 3u);
        EXPECT_EQ(search.Paths()[0].back(),
                  Centre(reversed ? up.x : down.x, reversed ? up.y : down.y));
        EXPECT_EQ(search.Paths()[1].back(),
                  Centre(reversed ? down.x : up.x, reversed ? down.y : up.y));
    }
}

TEST_F(PathSearchTest, TiesGoToTheEarlierNeighbourAndRepeatExactly) {
    MakeBoard({"#########", "#########", "#########", "#########", "#########", "#########"});
    // (2, 2) to (4, 2) is two steps through (3, 1), its p2, or (3, 2), its p4: p2 comes first.
    const PathSearch tie = Search(Centre(2, 2), Cells({{4, 2}}));
    EXPECT_EQ(tie.Paths()[0], Cells({{2, 2}, {3, 1}, {4, 2}}));

    const std::vector<glm::vec3> targets = Cells({{8, 5}, {0, 5}, {8, 0}, {5, 3}});
    const PathSearch first = Search(Centre(0, 0), targets);
    for (int run = 0; run < 3; ++run) {
        Search(Centre(4, 4), Cells({{1, 1}}));  // other work in between
        EXPECT_EQ(Search(Centre(0, 0), targets).Paths(), first.Paths());
    }
}

TEST_F(PathSearchTest, PathsAreShortestRoutesOverOpenNodes) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        glm::ivec2 start;
        int cutOff;  // open nodes that cannot be reached
    };
    // Taller than one 64-row word per column, with walls that make the route zigzag across the
    // word boundaries.
    std::vector<std::string> tall(150, "#######");
    for (std::size_t row = 10; row < tall.size(); row += 12) {
        tall[row] = (row / 12) % 2 == 0 ? "######." : ".######";
    }
    tall[148] = "...####";  // the two cells at the bottom left are cut off
    tall[149] = "##.####";
    // The first string is the highest row, so the maze's start (0, 7) is its top left cell. In its
    // bottom row the open pair at either end is shut in by closed cells, which makes the 4
    // unreachable nodes.
    const std::vector<Case> cases = {
        {"maze",
         {
             "#########",
             "#.#####.#",
             "#.#...#.#",
             "#.#.#.#.#",
             "#...#...#",
             "#####.###",
             "....#....",
             "##.....##",
         },
         {0, 7},
         4},
        {"tall", tall, {3, 149}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(c.board);
        std::vector<glm::vec3> targets;
        // Every node is a target, closed ones included, in node order, so Paths()[node] belongs to
        // that node without a lookup.
        for (int node = 0; node < Graph().NodeCount(); ++node) {
            targets.push_back(Graph().NodePosition(node));
        }
        const PathSearch search = Search(Centre(c.start.x, c.start.y), targets);
        ASSERT_FALSE(search.Error());
        ASSERT_EQ(search.Paths().size(), targets.size());
        const std::vector<int> distance = Distances(Graph().NodeAt(c.start.x, c.start.y));
        int reached = 0;
        for (int node = 0; node < Graph().NodeCount(); ++node) {
            const std::vector<glm::vec3>& path = search.Paths()[static_cast<std::size_t>(node)];
            if (distance[node] == INT_MAX) {
                ASSERT_TRUE(path.empty()) << "node " << node;
                continue;
            }
            ++reached;
            // A path lists both of its ends, so n steps make n + 1 points.
            ASSERT_EQ(static_cast<int>(path.size()) - 1, distance[node]) << "node " << node;
            ASSERT_EQ(path.front(), Centre(c.start.x, c.start.y));
            ASSERT_EQ(path.back(), Graph().NodePosition(node));
            for (std::size_t i = 0; i < path.size(); ++i) {
                ASSERT_TRUE(Graph().IsWalkablePosition(path[i]));
                if (i > 0) {
                    // Neighbouring centres are 1 apart, so a larger gap would mean that the path
                    // skipped a node.
                    ASSERT_NEAR(glm::distance(path[i - 1], path[i]), 1.0f, 1.0e-3f);
                }
            }
        }
        // If the search and Distances both left out the same nodes, the loop above would still
        // pass; this count, taken from the board itself, would not.
        EXPECT_EQ(reached, Graph().WalkableCount() - c.cutOff);
    }
}

TEST_F(PathSearchTest, EveryPathTakesTheFirstNeighbourOneStepNearer) {
    // Random walls on boards on either side of the 64-row word boundary, one column wide up to
    // several: every path must be the one walked back from its target by always stepping to the
    // first neighbour p0..p5 that is one step nearer the start.
    struct Case {
        int width;
        int height;
        int wallPercent;
        unsigned seed;
    };
    // Heights 63, 64 and 65 lie around one word, 129 and 130 just past two, and 200 needs four. A
    // wallPercent of 0 leaves the board fully open.
    const std::vector<Case> cases = {{1, 70, 0, 1},   {2, 64, 10, 2},  {7, 63, 20, 3},
                                     {9, 65, 25, 4},  {5, 130, 15, 5}, {12, 200, 30, 6},
                                     {33, 33, 35, 7}, {20, 129, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " seed " << c.seed);
        unsigned state = c.seed;
        // The state wraps around as an unsigned number, and its upper bits are reduced to 0..99. A
        // draw serves as a percentage for walls or as half of a node pick.
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % 100u;
        };
        std::vector<std::string> rows(static_cast<std::size_t>(c.height));
        for (std::string& row : rows) {
            for (int x = 0; x < c.width; ++x) {
                // With wallPercent 20, the draws 0 to 19 close the cell and 20 to 99 leave it
                // open.
                row += static_cast<int>(next()) < c.wallPercent ? '.' : '#';
            }
        }
        MakeBoard(rows);
        int start = HexGridGraph::NO_NODE;
        // Draws again until the node is open, since a closed start would make the search an error.
        // NO_NODE is tested first so that it is not passed to IsWalkable.
        while (start == HexGridGraph::NO_NODE || !Graph().IsWalkable(start)) {
            start = static_cast<int>((next() * 100u + next()) %
                                     static_cast<unsigned>(Graph().NodeCount()));
        }
        std::vector<glm::vec3> targets;
        std::vector<int> targetNodes;
        for (int i = 0; i < 12; ++i) {
            // Two draws make a number from 0 to 9999, which reaches past the 2580 nodes of the
            // largest board. Targets may repeat, be closed or be cut off.
            const int node = static_cast<int>((next() * 100u + next()) %
                                              static_cast<unsigned>(Graph().NodeCount()));
            targets.push_back(Graph().NodePosition(node));
            targetNodes.push_back(node);
        }
        const PathSearch search = Search(Graph().NodePosition(start), targets);
        ASSERT_FALSE(search.Error());
        const std::vector<int> distance = Distances(start);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            std::vector<glm::vec3> expected;
            int node = targetNodes[i];
            // For a closed or cut-off target, expected stays empty, which is what the search must
            // return.
            if (Graph().IsWalkable(node) && distance[node] != INT_MAX) {
                expected.push_back(Graph().NodePosition(node));
                // A reached node at distance d > 0 has a neighbour at d - 1, so every round moves
                // one step nearer and the loop ends at the start, the only node at 0.
                while (node != start) {
                    const glm::ivec2 cell = Graph().CellOf(node);
                    for (const glm::ivec2& step : HexGridGraph::NeighbourCells(cell.x, cell.y)) {
                        const int before = Graph().NodeAt(step.x, step.y);
                        // The break below keeps the first match, so when p2 and p4 are both one
                        // step nearer, p2 is taken.
                        if (before != HexGridGraph::NO_NODE && Graph().IsWalkable(before) &&
                            distance[before] == distance[node] - 1) {
                            node = before;
                            break;
                        }
                    }
                    // The walk runs from target to start while paths run from start to target, so
                    // each node goes in at the front.
                    expected.insert(expected.begin(), Graph().NodePosition(node));
                }
            }
            ASSERT_EQ(search.Paths()[i], expected) << "target " << i;
        }
    }
}

TEST_F(PathSearchTest, SearchesFromOneNodeAgreeWithAFreshSearchAfterEveryChange) {
    MakeBoard({"#######", "#######", "#######", "#######", "#######"});
    const std::vector<glm::vec3> targets = Cells({{6, 0}, {0, 4}, {6, 4}});
    const PathSearch first = Search(Centre(0, 0), targets);
    // Off the centre but on the same node: the same paths.
    const PathSearch again = Search(Centre(0, 0) + glm::vec3(0.2f, 0.0f, 0.1f), targets);
    EXPECT_EQ(again.Paths(), first.Paths());
    // Other targets from that node get their own paths.
    const PathSearch other = Search(Centre(0, 0), Cells({{3, 4}}));
    ASSERT_EQ(other.Paths().size(), 1u);
    EXPECT_EQ(other.Paths()[0].back(), Centre(3, 4));

    // Close a node on the first path to (6, 0): the next search must walk round it.
    const std::vector<glm::vec3>& route = first.Paths()[0];
    ASSERT_GE(route.size(), 3u);
    // The middle of three or more points is neither the start nor the target, so a detour can
    // still succeed. From (0, 0) to (6, 0) there are 6 steps and 7 points, and the one at index 3
    // is closed.
    const glm::ivec2 closed = CellOf(route[route.size() / 2]);
    Change([&](HexGridGraph& graph) { graph.SetWalkableAt(closed.x, closed.y, false); });
    // The request is the same as before the change, so a path kept from an earlier search would
    // still cross the closed cell.
    const PathSearch after = Search(Centre(0, 0), targets);
    ASSERT_FALSE(after.Paths()[0].empty());
    for (const glm::vec3& point : after.Paths()[0]) {
        EXPECT_NE(CellOf(point), closed);
    }
    // And opening it again brings the first paths back.
    Change([&](HexGridGraph& graph) { graph.SetWalkableAt(closed.x, closed.y, true); });
    EXPECT_EQ(Search(Centre(0, 0), targets).Paths(), first.Paths());
    // A closed start is an error even right after good searches from that node.
    Change([&](HexGridGraph& graph) { graph.SetWalkableAt(0, 0, false); });
    EXPECT_TRUE(Search(Centre(0, 0), targets).Error());
}

TEST_F(PathSearchTest, ErrorsAndUnreachableTargets) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        glm::ivec2 start;
        bool error;
        std::vector<bool> reached;  // for targets (0, 0), (4, 0), (2, 0)
    };
    // Each board with cells is a single row, so a closed cell in the middle cuts it in two. In
    // "##.##" the target (2, 0) is itself closed and (4, 0) lies behind it; both come out as not
    // reached, without an error.
    const std::vector<Case> cases = {
        {"open", {"#####"}, {0, 0}, false, {true, true, true}},
        {"start on a closed node", {".####"}, {0, 0}, true, {}},
        {"target on a closed node", {"####."}, {0, 0}, false, {true, false, true}},
        {"target walled off", {"##.##"}, {0, 0}, false, {true, false, false}},
        {"no graph", {}, {0, 0}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(c.board);
        const PathSearch search = _pathfinder->StartMultiTargetSearch(
            Centre(c.start.x, c.start.y), Cells({{0, 0}, {4, 0}, {2, 0}}));
        _pathfinder->Flush();
        ASSERT_TRUE(search.IsDone());
        EXPECT_EQ(search.Error(), c.error);
        if (c.error) {
            // An error leaves no paths at all, not one empty path per target, so the reached lists
            // of those cases are empty and are not read.
            EXPECT_TRUE(search.Paths().empty());
            continue;
        }
        ASSERT_EQ(search.Paths().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(search.IsReached(i), c.reached[i]) << "target " << i;
            EXPECT_EQ(search.Paths()[i].empty(), !c.reached[i]);
        }
    }
}
