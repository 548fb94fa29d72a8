#include "pathfinding/AgentGrid.h"

namespace Pathfinding {

void AgentGrid::Build(std::span<const glm::vec2> positions, float cellSize) {
    const std::size_t count = positions.size();
    if (count == 0) {
        _columns = 0;
        _rows = 0;
        return;
    }
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    bool first = true;
    for (const glm::vec2& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;  // lands in cell 0 below; it cannot be anybody's neighbour anyway
        }
        low = first ? p : glm::min(low, p);
        high = first ? p : glm::max(high, p);
        first = false;
    }
    constexpr float MIN_CELL_SIZE = 1.0e-3f;
    float size = std::max(cellSize, MIN_CELL_SIZE);
    const glm::vec2 extent = high - low;
    // Keep the cell count in proportion to the points, so a few scattered far apart cost little.
    const float maxCells = static_cast<float>(std::max<std::size_t>(4 * count, 64));
    const float wanted = (extent.x / size + 1.0f) * (extent.y / size + 1.0f);
    if (wanted > maxCells) {
        size *= std::sqrt(wanted / maxCells) * 1.01f;
    }
    _origin = low;
    _inverseCellSize = 1.0f / size;
    _cellSize = size;
    _columns = static_cast<int>(extent.x * _inverseCellSize) + 1;
    _rows = static_cast<int>(extent.y * _inverseCellSize) + 1;

    const auto cells = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
    _cellStart.assign(cells + 1, 0);
    _cellOf.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 offset = positions[i] - _origin;
        const int cell = CellIndex(offset.x, _columns) + CellIndex(offset.y, _rows) * _columns;
        _cellOf[i] = cell;
        ++_cellStart[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        _cellStart[c + 1] += _cellStart[c];
    }
    _items.resize(count);
    _sorted.resize(count);
    // Filling from each cell's start in index order keeps the sort stable; the starts are
    // restored afterwards by walking the cells back.
    for (std::size_t i = 0; i < count; ++i) {
        const auto cell = static_cast<std::size_t>(_cellOf[i]);
        const auto slot = static_cast<std::size_t>(_cellStart[cell]++);
        _items[slot] = static_cast<int>(i);
        _sorted[slot] = positions[i];
    }
    for (std::size_t c = cells; c > 0; --c) {
        _cellStart[c] = _cellStart[c - 1];
    }
    _cellStart[0] = 0;
}

}  // namespace Pathfinding
