#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/AgentGrid.h"

using Pathfinding::AgentGrid;

namespace {

// The k nearest points within `range` of `centre`, nearest first and earlier visits first among
// equals, the bound shrinking to the k-th distance once k are found: the way the avoidance picks
// its neighbours. `pruned` gathers them through ForEachWithin, else through ForEachNear.
std::vector<std::pair<float, int>> Nearest(const AgentGrid& grid, const glm::vec2& centre,
                                           float range, std::size_t k, bool pruned) {
    std::vector<std::pair<float, int>> found;
    float bound = range * range;
    const auto visit = [&](int index, const glm::vec2& position) {
        const glm::vec2 offset = position - centre;
        const float distance = glm::dot(offset, offset);
        if (!(distance < bound)) {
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
    };
    if (pruned) {
        grid.ForEachWithin(centre, range, bound, visit);
    } else {
        grid.ForEachNear(centre, range, visit);
    }
    return found;
}

}  // namespace

TEST(AgentGridTest, PassingOverFarCellsPicksTheSameNeighboursInTheSameOrder) {
    struct Case {
        const char* name;
        float cellSize;
        float range;
        std::size_t k;
    };
    const std::vector<Case> cases = {{"dense crowd", 2.0f, 2.0f, 10},
                                     {"few neighbours", 1.0f, 1.5f, 3},
                                     {"coarse cells", 0.5f, 3.0f, 25}};
    // Points on a lattice of the cell size (on cell borders, where rounding decides the cell),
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentGrid grid;
        grid.Build(points, c.cellSize);
        int compared = 0;
        for (const glm::vec2& centre : points) {
            const auto expected = Nearest(grid, centre, c.range, c.k, false);
            ASSERT_EQ(Nearest(grid, centre, c.range, c.k, true), expected)
                << "centre " << centre.x << ", " << centre.y;
            compared += expected.size() == c.k ? 1 : 0;
        }
        EXPECT_GT(compared, 100);  // most queries filled their list, so the bound shrank
    }
}
