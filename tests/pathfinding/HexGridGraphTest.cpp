#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::HexGridGraph;

namespace {

struct NeighbourCase {
    glm::ivec2 cell;
    std::array<glm::ivec2, 6> expected;
};

// Brute force: the grid node with the smallest distance, for comparison with the closed form.
float BruteNearestDistance(const HexGridGraph& graph, const glm::vec3& p) {
    float best = INFINITY;
    for (int node = 0; node < graph.NodeCount(); ++node) {
        const glm::vec3 c = graph.NodePosition(node);
        best = std::min(best, (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z));
    }
    return best;
}

float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

}  // namespace

TEST(HexGridGraphTest, NeighboursComeInTheFixedOrder) {
    const std::vector<NeighbourCase> cases = {
        {{2, 3}, {{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {3, 3}, {2, 4}}}},
        {{3, 3}, {{{2, 3}, {3, 2}, {4, 3}, {2, 4}, {4, 4}, {3, 4}}}},
        {{0, 0}, {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}}}},
        {{-1, 0}, {{{-2, 0}, {-1, -1}, {0, 0}, {-2, 1}, {0, 1}, {-1, 1}}}},  // negative odd column
    };
    for (const NeighbourCase& c : cases) {
        const auto cells = HexGridGraph::NeighbourCells(c.cell.x, c.cell.y);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(cells[k], c.expected[k])
                << "cell " << c.cell.x << "," << c.cell.y << " p" << k;
        }
    }
}

TEST(HexGridGraphTest, EdgesJoinExactlyTheCellsOneRowApart) {
    // The connection must agree with the geometry: every neighbour is 1.0 away and no other node
    // is that close, and the node table matches the neighbour cells, off-grid ones missing.
    const HexGridGraph graph(9, 8);
    for (int node = 0; node < graph.NodeCount(); ++node) {
        const glm::ivec2 cell = graph.CellOf(node);
        const auto cells = HexGridGraph::NeighbourCells(cell.x, cell.y);
        std::vector<int> linked;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(graph.Neighbour(node, k), graph.NodeAt(cells[k].x, cells[k].y));
            EXPECT_NEAR(std::sqrt(DistanceSquared(graph.CellCentre(cells[k].x, cells[k].y),
                                                  graph.NodePosition(node))),
                        1.0f, 1.0e-3f);
            if (graph.Neighbour(node, k) != HexGridGraph::NO_NODE) {
                linked.push_back(graph.Neighbour(node, k));
            }
        }
        std::vector<int> close;
        for (int other = 0; other < graph.NodeCount(); ++other) {
            const float d = DistanceSquared(graph.NodePosition(other), graph.NodePosition(node));
            if (other != node && d < 1.01f * 1.01f) {
                close.push_back(other);
            }
        }
        std::sort(linked.begin(), linked.end());
        EXPECT_EQ(linked, close) << "node " << cell.x << "," << cell.y;
    }
}

TEST(HexGridGraphTest, CentresMatchTheBoardLayoutBitForBit) {
    const HexGridGraph graph(4, 4);
    EXPECT_EQ(graph.CellCentre(0, 0), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(graph.CellCentre(1, 0), glm::vec3(0.866f, 0.0f, 0.5f));
    EXPECT_EQ(graph.CellCentre(2, 3), glm::vec3(2 * 0.866f, 0.0f, 3.0f));
    EXPECT_EQ(graph.CellCentre(3, 2), glm::vec3(3 * 0.866f, 0.0f, 2.5f));
    EXPECT_EQ(graph.CellCentre(-1, 0), glm::vec3(-0.866f, 0.0f, 0.5f));
    EXPECT_EQ(graph.NodePosition(graph.NodeAt(3, 2)), graph.CellCentre(3, 2));
}

TEST(HexGridGraphTest, NearestNodeIsExactForEveryCentre) {
    const HexGridGraph graph(41, 41);
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 41; ++x) {
            // The board computes its tile centres this way.
            const glm::vec3 centre(
                static_cast<float>(x) * 0.866f, 0.0f,
                (x & 1) != 0 ? static_cast<float>(y) + 0.5f : static_cast<float>(y));
            ASSERT_EQ(graph.NearestNode(centre), graph.NodeAt(x, y)) << x << "," << y;
            ASSERT_EQ(graph.NearestCell(centre), glm::ivec2(x, y));
        }
    }
}

TEST(HexGridGraphTest, NearestNodeAgreesWithBruteForceOnAndOffTheGrid) {
    std::mt19937 random(7);
    for (const glm::vec2& pitch : {glm::vec2(0.866f, 1.0f), glm::vec2(0.3f, 2.0f)}) {
        const HexGridGraph graph(7, 5, pitch.x, pitch.y);
        std::uniform_real_distribution<float> xs(-3.0f, 7 * pitch.x + 3.0f);
        std::uniform_real_distribution<float> zs(-3.0f, 5 * pitch.y + 3.0f);
        for (int i = 0; i < 4000; ++i) {
            const glm::vec3 p(xs(random), 1.5f, zs(random));
            const int node = graph.NearestNode(p);
            ASSERT_NE(node, HexGridGraph::NO_NODE);
            ASSERT_EQ(DistanceSquared(graph.NodePosition(node), p), BruteNearestDistance(graph, p))
                << p.x << "," << p.z;
        }
    }
    EXPECT_EQ(HexGridGraph().NearestNode(glm::vec3(0.0f)), HexGridGraph::NO_NODE);
    EXPECT_NE(HexGridGraph(3, 3).NearestNode(glm::vec3(NAN, 0.0f, 1.0e30f)), HexGridGraph::NO_NODE);
}

// The node (or, unbounded, the lattice cell) with the smallest distance, ties to the lower column
// and then the lower row, over every candidate: what the closed form must pick.
glm::ivec2 BruteNearestCell(const HexGridGraph& graph, const glm::vec3& p, bool bounded) {
    const int pad = bounded ? 0 : 16;  // wider than any point below lies off the grid
    glm::ivec2 best(0);
    float bestDistance = INFINITY;
    bool found = false;
    for (int x = -pad; x < graph.Width() + pad; ++x) {
        for (int y = -pad; y < graph.Height() + pad; ++y) {
            const float distance = DistanceSquared(graph.CellCentre(x, y), p);
            if (!found || distance < bestDistance) {
                best = glm::ivec2(x, y);
                bestDistance = distance;
                found = true;
            }
        }
    }
    return best;
}

TEST(HexGridGraphTest, NearestCellBreaksTiesTowardTheLowerColumnThenRow) {
    // Midpoints between neighbouring centres and the corners where three cells meet are equally
    // near two or three centres (exactly so wherever the arithmetic allows); points on random
    // spots, on lines of the lattice, and off the grid fill in.
    std::mt19937 random(5);
    for (const glm::vec2& pitch :
         {glm::vec2(0.866f, 1.0f), glm::vec2(0.3f, 2.0f), glm::vec2(2.0f, 0.25f)}) {
        SCOPED_TRACE(pitch.x);
        const HexGridGraph graph(9, 7, pitch.x, pitch.y);
        std::vector<glm::vec3> points;
        for (int x = -2; x < 11; ++x) {
            for (int y = -2; y < 9; ++y) {
                const glm::vec3 centre = graph.CellCentre(x, y);
                for (const glm::ivec2& next : HexGridGraph::NeighbourCells(x, y)) {
                    points.push_back(0.5f * (centre + graph.CellCentre(next.x, next.y)));
                }
                const auto around = HexGridGraph::NeighbourCells(x, y);
                points.push_back((centre + graph.CellCentre(around[4].x, around[4].y) +
                                  graph.CellCentre(around[5].x, around[5].y)) /
                                 3.0f);
                points.push_back(centre + glm::vec3(0.5f * pitch.x, 0.0f, 0.0f));
                points.push_back(centre);
            }
        }
        std::uniform_real_distribution<float> xs(-3.0f, 9 * pitch.x + 3.0f);
        std::uniform_real_distribution<float> zs(-3.0f, 7 * pitch.y + 3.0f);
        for (int i = 0; i < 2000; ++i) {
            points.emplace_back(xs(random), 0.0f, zs(random));
        }
        for (const glm::vec3& p : points) {
            const glm::ivec2 node = BruteNearestCell(graph, p, true);
            ASSERT_EQ(graph.NearestNode(p), graph.NodeAt(node.x, node.y)) << p.x << "," << p.z;
            ASSERT_EQ(graph.NearestCell(p), BruteNearestCell(graph, p, false)) << p.x << "," << p.z;
        }
    }
}

// With a runtime, so the log can be captured.
class HexGridGraphLogTest : public Testing::PathfindingTest {};

TEST_F(HexGridGraphLogTest, WalkableFlagsStartClosedAndCountChanges) {
    HexGridGraph graph(3, 2);
    EXPECT_EQ(graph.WalkableCount(), 0);
    EXPECT_FALSE(graph.IsWalkableAt(1, 1));
    const auto before = graph.Version();
    EXPECT_TRUE(graph.SetWalkableAt(1, 1, true));
    EXPECT_TRUE(graph.IsWalkableAt(1, 1));
    EXPECT_EQ(graph.Version(), before + 1);
    EXPECT_TRUE(graph.SetWalkableAt(1, 1, true));  // no change, no new version
    EXPECT_EQ(graph.Version(), before + 1);
    EXPECT_TRUE(graph.SetAllWalkable(true));
    EXPECT_EQ(graph.WalkableCount(), 6);
    EXPECT_EQ(graph.Version(), before + 2);

    Engine::LogCapture log;
    EXPECT_FALSE(graph.SetWalkableAt(3, 0, false));
    EXPECT_FALSE(graph.SetWalkable(-1, false));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2);
    EXPECT_EQ(graph.WalkableCount(), 6);
    EXPECT_FALSE(graph.IsWalkableAt(-1, 0));
}

TEST(HexGridGraphTest, ClampSlidesAlongClosedCellsAndTheGridBorder) {
    HexGridGraph graph(5, 5);
    graph.SetAllWalkable(true);
    graph.SetWalkableAt(3, 2, false);
    const glm::vec3 home = graph.CellCentre(2, 2);
    // Straight at the closed neighbour (3, 2) = p4 of (2, 2): stops at the shared edge.
    const glm::vec3 into = graph.CellCentre(3, 2);
    const glm::vec3 stopped = graph.ClampToWalkable(home, into);
    EXPECT_TRUE(graph.IsWalkablePosition(stopped));
    EXPECT_NEAR(glm::distance(stopped, home), 0.5f, 1.0e-3f);
    // Glancing at it: the part of the move along the edge survives.
    const glm::vec3 glancing = home + 0.8f * glm::normalize(into - home) + glm::vec3(0, 0, 0.3f);
    const glm::vec3 slid = graph.ClampToWalkable(home, glancing);
    EXPECT_TRUE(graph.IsWalkablePosition(slid));
    EXPECT_GT(slid.z - home.z, 0.2f);
    // Off the grid counts as closed although the nearest node is an open border node.
    const glm::vec3 border = graph.CellCentre(0, 2);
    const glm::vec3 off = border - glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(graph.NearestNode(off), graph.NodeAt(0, 2));
    EXPECT_FALSE(graph.IsWalkablePosition(off));
    EXPECT_TRUE(graph.IsWalkablePosition(graph.ClampToWalkable(border, off)));
    // From outside there is nothing to keep: the move stands.
    EXPECT_EQ(graph.ClampToWalkable(off, off + glm::vec3(0.1f, 0, 0)), off + glm::vec3(0.1f, 0, 0));
}

TEST_F(HexGridGraphLogTest, ChangesOutsideAWorkItemAreRefused) {
    MakePathfinder(4, 4);
    Engine::LogCapture log;
    const auto version = Graph().Version();
    EXPECT_FALSE(Graph().SetWalkableAt(1, 1, true));
    EXPECT_FALSE(Graph().SetAllWalkable(true));
    EXPECT_FALSE(_pathfinder->ResizeGraph(8, 8));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "work item"));
    EXPECT_EQ(Graph().Version(), version);
    EXPECT_EQ(Graph().WalkableCount(), 0);
    EXPECT_EQ(Graph().Width(), 4);

    bool ran = false;
    _pathfinder->AddWorkItem([&] {
        ran = Graph().SetWalkableAt(1, 1, true) && _pathfinder->ResizeGraph(6, 5) &&
              Graph().SetWalkableAt(5, 4, true);
    });
    Step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Graph().Width(), 6);
    EXPECT_TRUE(Graph().IsWalkableAt(5, 4));
    EXPECT_GT(Graph().Version(), version + 2);
    EXPECT_FALSE(Graph().SetWalkableAt(0, 0, true));  // closed again after the item
}
