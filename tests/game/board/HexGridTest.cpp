#include <algorithm>
#include <array>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "game/board/HexGrid.h"
#include "game/board/IngameRule.h"
#include "game/board/TilePointPrinter.h"

using Project::HexGrid;
using Project::IngameRule;
using Project::TilePoint;

namespace {

using Neighbours = std::array<TilePoint, HexGrid::NEIGHBOR_COUNT>;

// Even and odd columns, on and off the board, negative ones included.
constexpr TilePoint PROBES[] = {{0, 0},  {1, 0},   {2, 3},  {3, 3},   {7, 12},  {8, 17},
                                {-1, 0}, {-2, -5}, {-3, 4}, {23, 20}, {40, 39}, {-41, -40}};

}  // namespace

TEST(HexGridNeighbors, OrderIsFixedForEvenAndOddColumns) {
    struct Case {
        TilePoint cell;
        Neighbours neighbours;
    };
    const Case cases[] = {
        {{2, 3}, {{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {3, 3}, {2, 4}}}},
        {{3, 3}, {{{2, 3}, {3, 2}, {4, 3}, {2, 4}, {4, 4}, {3, 4}}}},
        {{0, 0}, {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}}}},
        // A negative odd column is odd: its diagonals reach a row up.
        {{-1, 0}, {{{-2, 0}, {-1, -1}, {0, 0}, {-2, 1}, {0, 1}, {-1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cell));
        EXPECT_EQ(HexGrid::GetNeighborTilePoints(c.cell), c.neighbours);
    }
}

// The order names directions on the board: p0/p2 lower left/right, p1 below, p3/p4 upper
// left/right, p5 above. Checking through the centres ties the order to the geometry, so the two
// cannot drift apart.
TEST(HexGridNeighbors, EachLiesOneApartInItsNamedDirection) {
    const float dx = IngameRule::TILE_INTERVAL_X;
    const glm::vec2 directions[HexGrid::NEIGHBOR_COUNT] = {
        {-dx, -0.5f}, {0.0f, -1.0f}, {dx, -0.5f}, {-dx, 0.5f}, {dx, 0.5f}, {0.0f, 1.0f},
    };
    for (const TilePoint& cell : PROBES) {
        SCOPED_TRACE(::testing::PrintToString(cell));
        const glm::vec3 centre = IngameRule::CalcTilePosition(cell);
        const Neighbours neighbours = HexGrid::GetNeighborTilePoints(cell);
        for (int k = 0; k < HexGrid::NEIGHBOR_COUNT; ++k) {
            SCOPED_TRACE(k);
            const glm::vec3 other = IngameRule::CalcTilePosition(neighbours[k]);
            const glm::vec2 step{other.x - centre.x, other.z - centre.z};
            EXPECT_NEAR(glm::length(step), 1.0f, 1e-4f);
            EXPECT_NEAR(step.x, directions[k].x, 1e-4f);
            EXPECT_NEAR(step.y, directions[k].y, 1e-4f);
        }
    }
}

TEST(HexGridNeighbors, AreDistinctAndMutual) {
    for (const TilePoint& cell : PROBES) {
        SCOPED_TRACE(::testing::PrintToString(cell));
        const Neighbours neighbours = HexGrid::GetNeighborTilePoints(cell);
        for (int k = 0; k < HexGrid::NEIGHBOR_COUNT; ++k) {
            EXPECT_NE(neighbours[k], cell);
            for (int j = k + 1; j < HexGrid::NEIGHBOR_COUNT; ++j) {
                EXPECT_NE(neighbours[k], neighbours[j]);
            }
            // Going to a neighbour and looking back finds the cell in the opposite direction:
            // lower left against upper right, below against above, lower right against upper
            // left.
            constexpr int OPPOSITE[HexGrid::NEIGHBOR_COUNT] = {4, 5, 3, 2, 0, 1};
            const Neighbours back = HexGrid::GetNeighborTilePoints(neighbours[k]);
            EXPECT_EQ(back[OPPOSITE[k]], cell) << "neighbour " << k;
        }
    }
}

TEST(HexGridNeighbors, NoOtherCellCentreLiesWithinOnePitch) {
    // The six are all the cells at distance 1, and nothing lies closer: a ring search around
    // the cell finds exactly them.
    for (const TilePoint& cell : PROBES) {
        SCOPED_TRACE(::testing::PrintToString(cell));
        const glm::vec3 centre = IngameRule::CalcTilePosition(cell);
        const Neighbours neighbours = HexGrid::GetNeighborTilePoints(cell);
        for (int x = cell.x - 3; x <= cell.x + 3; ++x) {
            for (int y = cell.y - 3; y <= cell.y + 3; ++y) {
                const TilePoint other{x, y};
                if (other == cell) {
                    continue;
                }
                const float distance = glm::length(IngameRule::CalcTilePosition(other) - centre);
                const bool listed =
                    std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
                EXPECT_EQ(listed, distance < 1.01f) << "(" << x << ", " << y << ")";
                EXPECT_GT(distance, 0.99f);
            }
        }
    }
}

static_assert(HexGrid::GetNeighborTilePoints({2, 3})[0] == TilePoint{1, 2},
              "the neighbour order is usable at compile time");
