#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace Pathfinding {

// A uniform grid over a set of points in the plane, rebuilt from scratch each step: a counting
// sort puts the points of each cell together in index order, so a query visits them in an order
// that depends only on the positions, never on memory addresses.
//
// Two layouts of the same points: the cells of the size asked for, whose visit order (cells row
// by row, index order within a cell) decides which of two equally distant points comes first,
// and finer cells that FindNearest searches outward from the centre, so that a crowded cell costs
// only the few points near the query.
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

    // The `count` nearest of the points that ForEachNear(centre, range) visits and that lie at a
    // squared distance below range * range, point `self` left out: (squared distance, index),
    // nearest first, and among equal distances the one ForEachNear visits first. That is the
    // list an insertion sort over ForEachNear's visits keeps, found without visiting them all.
    void FindNearest(const glm::vec2& centre, float range, std::size_t count, int self,
                     std::vector<std::pair<float, int>>& nearest) const;

private:
    // A point of the fine layout: where it is and its place in ForEachNear's visit order.
    struct FinePoint {
        glm::vec2 position;
        std::uint32_t rank;
    };

    static int CellIndex(float offset, int count, float inverseCellSize) {
        const float cell = offset * inverseCellSize;
        if (!(cell > 0.0f)) {
            return 0;  // also catches NaN
        }
        return std::min(static_cast<int>(std::min(cell, 1.0e8f)), count - 1);
    }
    int CellIndex(float offset, int count) const {
        return CellIndex(offset, count, _inverseCellSize);
    }
    int FineIndex(float offset, int count) const {
        return CellIndex(offset, count, _fineInverseCellSize);
    }

    // A lower bound on how far `offset` (from the origin, along one axis) lies from the points
    // of fine cell `index` of `count`: the cell is widened by a margin that covers the rounding of
    // the cell assignment, and the first and last cells, which also take the points clamped into
    // them, are open on their outer side.
    float FineGap(float offset, int index, int count) const {
        const float low = index == 0 ? -std::numeric_limits<float>::infinity()
                                     : static_cast<float>(index) * _fineCellSize - _fineMargin;
        const float high = index == count - 1
                               ? std::numeric_limits<float>::infinity()
                               : static_cast<float>(index + 1) * _fineCellSize + _fineMargin;
        return offset < low ? low - offset : (offset > high ? offset - high : 0.0f);
    }

    // FindNearest's search once the query is known to read something, over a sorted list of
    // keys (see _keys) that keeps the smallest it is offered.
    template <class List>
    void Search(const glm::vec2& centre, float range, std::uint32_t selfRank, List& list,
                std::vector<std::pair<float, int>>& nearest) const;

    glm::vec2 _origin{0.0f};
    float _inverseCellSize = 1.0f;
    int _columns = 0;
    int _rows = 0;
    std::vector<int> _cellStart;         // per cell, plus one end marker
    std::vector<int> _items;             // point indices grouped by cell
    std::vector<glm::vec2> _sorted;      // their positions, in the same order, for a linear scan
    std::vector<int> _cellOf;            // per point
    std::vector<std::uint32_t> _rankOf;  // per point: its place in _items

    float _fineCellSize = 1.0f;
    float _fineInverseCellSize = 1.0f;
    float _fineMargin = 0.0f;
    int _fineColumns = 0;
    int _fineRows = 0;
    std::vector<int> _fineCellStart;
    std::vector<FinePoint> _finePoints;
    std::vector<int> _fineCellOf;  // per point

    // FindNearest's working list: squared distance bits above, rank below, so that one integer
    // comparison orders by distance and then by visit order.
    mutable std::vector<std::uint64_t> _keys;
};

}  // namespace Pathfinding
