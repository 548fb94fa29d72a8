#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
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

    // The same visits in the same order as ForEachNear, except that a cell is passed over when
    // all of it lies at a squared distance of `boundSquared` or more from `centre` (read as each
    // cell comes up, so the visitor may lower it as it goes). For a caller that takes only
    // points nearer than its bound the result is the same, for less work.
    template <class Visit>
    void ForEachWithin(const glm::vec2& centre, float range, const float& boundSquared,
                       Visit&& visit) const {
        if (_columns == 0) {
            return;
        }
        const int x0 = CellIndex(centre.x - range - _origin.x, _columns);
        const int x1 = CellIndex(centre.x + range - _origin.x, _columns);
        const int z0 = CellIndex(centre.y - range - _origin.y, _rows);
        const int z1 = CellIndex(centre.y + range - _origin.y, _rows);
        for (int z = z0; z <= z1; ++z) {
            const float dz = GapTo(centre.y - _origin.y, z, _rows);
            for (int x = x0; x <= x1; ++x) {
                const float dx = GapTo(centre.x - _origin.x, x, _columns);
                if (dx * dx + dz * dz >= boundSquared) {
                    continue;
                }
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
    // How far `offset` (from the origin, along one axis) lies outside cell `index` of `count`,
    // never more: the cell is widened by a margin that covers the rounding of the cell
    // assignment, and the first and last cells, which also take the points clamped into them,
    // are open on their outer side.
    float GapTo(float offset, int index, int count) const {
        const float margin = CELL_MARGIN * _cellSize;
        const float low = index == 0 ? -std::numeric_limits<float>::infinity()
                                     : static_cast<float>(index) * _cellSize - margin;
        const float high = index == count - 1 ? std::numeric_limits<float>::infinity()
                                              : static_cast<float>(index + 1) * _cellSize + margin;
        if (offset < low) {
            return low - offset;
        }
        if (offset > high) {
            return offset - high;
        }
        return 0.0f;
    }
    static constexpr float CELL_MARGIN = 1.0e-3f;

    int CellIndex(float offset, int count) const {
        const float cell = offset * _inverseCellSize;
        if (!(cell > 0.0f)) {
            return 0;  // also catches NaN
        }
        return std::min(static_cast<int>(std::min(cell, 1.0e8f)), count - 1);
    }

    glm::vec2 _origin{0.0f};
    float _inverseCellSize = 1.0f;
    float _cellSize = 1.0f;
    int _columns = 0;
    int _rows = 0;
    std::vector<int> _cellStart;     // per cell, plus one end marker
    std::vector<int> _items;         // point indices grouped by cell
    std::vector<glm::vec2> _sorted;  // their positions, in the same order, for a linear scan
    std::vector<int> _cellOf;        // per point
};

}  // namespace Pathfinding
