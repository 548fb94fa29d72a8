#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/AgentGrid.h"

using Pathfinding::AgentGrid;

namespace {

using Neighbours = std::vector<std::pair<float, int>>;

// The k nearest points within `range` of `centre`, nearest first and earlier visits first among
// equals, the bound shrinking to the k-th distance once k are found, every cell near the centre
// read in full: the way the avoidance used to pick its neighbours, which FindNearest must match.
Neighbours ScanNearest(const AgentGrid& grid, const glm::vec2& centre, float range, std::size_t k,
                       int self) {
    Neighbours found;
    if (k == 0) {
        return found;
    }
    float bound = range * range;
    grid.ForEachNear(centre, range, [&](int index, const glm::vec2& position) {
        const glm::vec2 offset = position - centre;
        const float distance = glm::dot(offset, offset);
        if (index == self || !(distance < bound)) {
            return;
        }
        found.emplace_back(distance, index);
        for (std::size_t i = found.size() - 1; i > 0 && found[i - 1].first > distance; --i) {
            std::swap(found[i - 1], found[i]);
        }
        if (found.size() > k) {
            found.pop_back();
        }
        if (found.size() == k) {
            bound = found.back().first;
        }
    });
    return found;
}

std::vector<glm::vec2> MixedPoints() {
    // Points on a lattice of half a unit (on cell borders, where rounding decides the cell),
    // rings of equal distances, and a scatter; with several at the very same spot.
    std::vector<glm::vec2> points;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            points.emplace_back(static_cast<float>(i) * 0.5f, static_cast<float>(j) * 0.5f);
        }
    }
    for (int i = 0; i < 40; ++i) {
        const float angle = static_cast<float>(i) * 0.7853982f;
        const float radius = 0.25f * static_cast<float>(1 + i / 8);
        points.emplace_back(3.0f + radius * std::cos(angle), 2.5f + radius * std::sin(angle));
    }
    unsigned state = 11;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345u;
        const float x = static_cast<float>((state >> 8) % 6000u) * 1.0e-3f;
        state = state * 1103515245u + 12345u;
        const float y = static_cast<float>((state >> 8) % 6000u) * 1.0e-3f;
        points.emplace_back(x, y);
    }
    points.emplace_back(1.0f, 1.0f);
    points.emplace_back(1.0f, 1.0f);
    return points;
}

// Five to a hex cell as the enemies spawn, mirrored about each centre (equal distances all over),
// in a block far from the origin, with two far stragglers that coarsen the cells.
std::vector<glm::vec2> CrowdPoints() {
    std::vector<glm::vec2> points;
    const glm::vec2 spots[] = {
        {0.0f, 0.0f}, {0.2f, 0.1f}, {-0.2f, 0.1f}, {0.2f, -0.1f}, {-0.2f, -0.1f}};
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 8; ++y) {
            const glm::vec2 centre(static_cast<float>(x) * 0.866f,
                                   (static_cast<float>(y) + ((x & 1) != 0 ? 0.5f : 0.0f)) + 31.0f);
            for (const glm::vec2& spot : spots) {
                points.push_back(centre + spot);
            }
        }
    }
    points.emplace_back(-40.0f, -3.0f);
    points.emplace_back(90.0f, 120.0f);
    return points;
}

}  // namespace

TEST(AgentGridTest, FindNearestKeepsTheFullScansNeighboursInItsOrder) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> points;
        float cellSize;
        float range;
        std::size_t k;
        bool partly = false;  // meant to leave most lists part empty
    };
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<glm::vec2> unusual = MixedPoints();
    unusual.emplace_back(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    unusual.emplace_back(infinity, 2.0f);
    unusual.emplace_back(2.0f, 2.0f);  // the same spot as a lattice point
    const std::vector<Case> cases = {
        {"dense crowd", MixedPoints(), 2.0f, 2.0f, 10},
        {"few neighbours", MixedPoints(), 1.0f, 1.5f, 3},
        {"range beyond the cells", MixedPoints(), 0.5f, 3.0f, 25},
        {"range within a cell", MixedPoints(), 2.0f, 0.3f, 4},
        {"one neighbour", MixedPoints(), 2.0f, 2.0f, 1},
        {"more wanted than there are", MixedPoints(), 2.0f, 1.0f, 1000},
        {"unlimited range", MixedPoints(), 2.0f, infinity, 7},
        // A negative range: the scan reads only the cell under the centre, within its square.
        {"negative range", MixedPoints(), 2.0f, -0.4f, 5},
        {"non-finite points", unusual, 2.0f, 2.0f, 10},
        {"spawned crowd", CrowdPoints(), 2.0f, 2.0f, 10},
        {"spawned crowd, short range", CrowdPoints(), 2.0f, 0.45f, 4},
        // Ten, the avoidance's usual count, with the list left part empty.
        {"ten wanted, few in range", MixedPoints(), 2.0f, 0.3f, 10, true},
        {"ten wanted, spawned crowd, short range", CrowdPoints(), 2.0f, 0.45f, 10, true},
        {"ten wanted, negative range", MixedPoints(), 2.0f, -0.4f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentGrid grid;
        grid.Build(c.points, c.cellSize);
        int filled = 0;
        int partlyFilled = 0;
        Neighbours found;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const glm::vec2& centre = c.points[i];
            const auto self = static_cast<int>(i);
            const Neighbours expected = ScanNearest(grid, centre, c.range, c.k, self);
            grid.FindNearest(centre, c.range, c.k, self, found);
            ASSERT_EQ(found, expected) << "point " << i << " at " << centre.x << ", " << centre.y;
            filled += expected.size() == c.k ? 1 : 0;
            partlyFilled += !expected.empty() && expected.size() < c.k ? 1 : 0;
        }
        // Centres that are no point of the grid (nothing left out), some outside it.
        for (int step = -5; step < 60; ++step) {
            const glm::vec2 centre(static_cast<float>(step) * 0.37f - 1.0f,
                                   static_cast<float>(step % 9) * 4.1f - 2.0f);
            grid.FindNearest(centre, c.range, c.k, -1, found);
            ASSERT_EQ(found, ScanNearest(grid, centre, c.range, c.k, -1))
                << "centre " << centre.x << ", " << centre.y;
        }
        if (c.partly) {
            EXPECT_GT(partlyFilled, 100);  // the empty slots were read past
        } else if (c.k <= 25 && c.range > 0.0f) {
            EXPECT_GT(filled, 100);  // most queries filled their list, so the bound shrank
        }
    }
}

TEST(AgentGridTest, FindNearestOfNothingIsEmpty) {
    AgentGrid grid;
    Neighbours found{{1.0f, 2}};
    grid.Build({}, 2.0f);
    grid.FindNearest({0.0f, 0.0f}, 2.0f, 10, -1, found);
    EXPECT_TRUE(found.empty());

    const std::vector<glm::vec2> points = {{0.0f, 0.0f}, {0.5f, 0.0f}};
    grid.Build(points, 2.0f);
    grid.FindNearest({0.0f, 0.0f}, 2.0f, 0, -1, found);
    EXPECT_TRUE(found.empty());
    grid.FindNearest({0.0f, 0.0f}, 0.0f, 10, -1, found);
    EXPECT_TRUE(found.empty());
    grid.FindNearest({std::numeric_limits<float>::quiet_NaN(), 0.0f}, 2.0f, 10, -1, found);
    EXPECT_TRUE(found.empty());
    grid.FindNearest({0.0f, 0.0f}, 2.0f, 10, 0, found);
    EXPECT_EQ(found, (Neighbours{{0.25f, 1}}));
    grid.FindNearest({0.0f, 0.0f}, 2.0f, 9, 0, found);
    EXPECT_EQ(found, (Neighbours{{0.25f, 1}}));
}
