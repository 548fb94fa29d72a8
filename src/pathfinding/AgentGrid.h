#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace Pathfinding {

// A uniform grid over a set of points in the plane, rebuilt from scratch each step: a counting
// sort puts the points of each cell together in index order, so a query visits them in an order
// that depends only on the positions, never on memory addresses.
class AgentGrid {
public:
    // `cellSize` is the usual query range; a spread that would need far more cells than points
    // gets coarser cells instead.
    void Build(std::span<const glm::vec2> positions, float cellSize);

    // Calls visit(index, position) for every point in the cells that overlap the square of
    // half-size `range` around `centre`, cells row by row, points in index order within a cell.
    template <class Visit>
    void ForEachNear(const glm::vec2& centre, float range, Visit&& visit) const {
        if (_columns == 0) {
            return;
        }
        const int x0 = CellIndex(centre.x - range - _origin.x, _columns);
        const int x1 = CellIndex(centre.x + range - _origin.x, _columns);
        const int z0 = CellIndex(centre.y - range - _origin.y, _rows);
        const int z1 = CellIndex(centre.y + range - _origin.y, _rows);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const int cell = x + z * _columns;
                const int end = _cellStart[static_cast<std::size_t>(cell) + 1];
                for (int k = _cellStart[static_cast<std::size_t>(cell)]; k < end; ++k) {
                    visit(_items[static_cast<std::size_t>(k)],
                          _sorted[static_cast<std::size_t>(k)]);
                }
            }
        }
    }

private:
    int CellIndex(float offset, int count) const {
        const float cell = offset * _inverseCellSize;
        if (!(cell > 0.0f)) {
            return 0;  // also catches NaN
        }
        return std::min(static_cast<int>(std::min(cell, 1.0e8f)), count - 1);
    }

    glm::vec2 _origin{0.0f};
    float _inverseCellSize = 1.0f;
    int _columns = 0;
    int _rows = 0;
    std::vector<int> _cellStart;     // per cell, plus one end marker
    std::vector<int> _items;         // point indices grouped by cell
    std::vector<glm::vec2> _sorted;  // their positions, in the same order, for a linear scan
    std::vector<int> _cellOf;        // per point
};

}  // namespace Pathfinding
