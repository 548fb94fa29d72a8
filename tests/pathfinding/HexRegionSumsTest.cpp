#include <random>

#include <gtest/gtest.h>

#include "pathfinding/HexAxial.h"
#include "pathfinding/HexGridGraph.h"

using Pathfinding::AxialOf;
using Pathfinding::HexDistance;
using Pathfinding::HexGridGraph;

namespace {

// Every cell of the lattice on a shortest route between a and b, tried one by one over a box
// wide enough to hold them all: open when each is a walkable cell of the grid.
bool OpenByHand(const HexGridGraph& graph, const glm::ivec2& a, const glm::ivec2& b) {
    const int length = HexDistance(AxialOf(a), AxialOf(b));
    for (int x = -length - 2; x < graph.Width() + length + 2; ++x) {
        for (int y = -length - 2; y < graph.Height() + length + 2; ++y) {
            const glm::ivec2 v = AxialOf({x, y});
            if (HexDistance(AxialOf(a), v) + HexDistance(v, AxialOf(b)) == length &&
                !graph.IsWalkableAt(x, y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// No walls, one in forty and one in eight; ends in every direction, on the border (where the
// region may leave the grid), the same cell twice; answers after a change of the graph.
TEST(HexRegionSumsTest, AnswersAsTheCellsTriedOneByOne) {
    std::mt19937 random(5);
    for (const double wallShare : {0.0, 0.025, 0.125}) {
        HexGridGraph graph(13, 11);
        std::bernoulli_distribution wall(wallShare);
        for (int node = 0; node < graph.NodeCount(); ++node) {
            graph.SetWalkable(node, !wall(random));
        }
        std::uniform_int_distribution<int> anyNode(0, graph.NodeCount() - 1);
        int open = 0;
        int closed = 0;
        for (int i = 0; i < 400; ++i) {
            if (i == 200) {
                graph.SetWalkable(anyNode(random), false);
            }
            const glm::ivec2 a = graph.CellOf(anyNode(random));
            const glm::ivec2 b = i % 50 == 0 ? a : graph.CellOf(anyNode(random));
            const bool expected = OpenByHand(graph, a, b);
            ASSERT_EQ(graph.RegionSums().IsOpenBetween(AxialOf(a), AxialOf(b)), expected)
                << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
            (expected ? open : closed) += 1;
        }
        // Even on a board without walls some regions leave the grid (its columns zigzag).
        EXPECT_GT(open, 0);
        EXPECT_GT(closed, 0);
    }
}
