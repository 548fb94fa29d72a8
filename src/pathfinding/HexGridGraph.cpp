#include "pathfinding/HexGridGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace Pathfinding {

HexGridGraph::HexGridGraph(int width, int height, float columnPitch, float rowPitch)
    : _width(std::max(width, 0)),
      _height(std::max(height, 0)),
      _columnPitch(columnPitch > 0.0f ? columnPitch : DEFAULT_COLUMN_PITCH),
      _rowPitch(rowPitch > 0.0f ? rowPitch : DEFAULT_ROW_PITCH) {
    if (_width == 0 || _height == 0) {
        _width = 0;
        _height = 0;
    }
    const int count = NodeCount();
    _walkable.assign(static_cast<std::size_t>(count), 0);
    _neighbours.resize(static_cast<std::size_t>(count) * NEIGHBOUR_COUNT);
    _positions.resize(static_cast<std::size_t>(count));
    _wordsPerColumn = (_height + 63) / 64;
    _openBits.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_wordsPerColumn),
                     0);
    for (int node = 0; node < count; ++node) {
        const glm::ivec2 cell = CellOf(node);
        _positions[static_cast<std::size_t>(node)] = CellCentre(cell.x, cell.y);
        const auto cells = NeighbourCells(cell.x, cell.y);
        for (int k = 0; k < NEIGHBOUR_COUNT; ++k) {
            _neighbours[static_cast<std::size_t>(node * NEIGHBOUR_COUNT + k)] =
                NodeAt(cells[k].x, cells[k].y);
        }
    }
}

glm::vec3 HexGridGraph::CellCentre(int x, int y) const {
    return HexCells::CellCentre(x, y, _columnPitch, _rowPitch);
}

float HexGridGraph::DistanceSquared(int x, int y, float px, float pz) const {
    const glm::vec3 centre = CellCentre(x, y);
    const float dx = centre.x - px;
    const float dz = centre.z - pz;
    return dx * dx + dz * dz;
}

glm::ivec2 HexGridGraph::Nearest(const glm::vec3& position, bool bounded) const {
    // The nearest centre lies in a column next to the point (farther columns repeat the row
    // offsets of nearer ones), so two rows in each of the four columns around it are exact even
    // where the grid's border cuts columns off. FAR keeps the integer conversions defined for
    // wild inputs.
    static constexpr float FAR = 1.0e8f;
    const auto floorIndex = [](float value) {
        return std::isfinite(value) ? static_cast<int>(std::floor(std::clamp(value, -FAR, FAR)))
                                    : 0;
    };
    const int c0 = floorIndex(position.x / _columnPitch);
    const auto rowBelow = [&](int x) {
        const float offset = (x & 1) != 0 ? 0.5f : 0.0f;
        return floorIndex(position.z / _rowPitch - offset);
    };
    // Mostly the answer is in one of the two columns on either side of the point: when the
    // nearest of their four centres is strictly nearer than the outer two columns can be, it is
    // the one the full search below picks (the outer candidates come first but cannot win),
    // found with half the work. Only where no border cuts the eight candidates down.
    const int rowAtC0 = rowBelow(c0);
    const int rowAtC1 = rowBelow(c0 + 1);
    const bool uncut =
        !bounded || (c0 >= 1 && c0 + 2 <= _width - 1 && rowAtC0 >= 0 && rowAtC1 >= 0 &&
                     rowAtC0 + 1 <= _height - 1 && rowAtC1 + 1 <= _height - 1);
    if (uncut) {
        glm::ivec2 best(c0, rowAtC0);
        float bestDistance = DistanceSquared(c0, rowAtC0, position.x, position.z);
        const glm::ivec2 others[] = {{c0, rowAtC0 + 1}, {c0 + 1, rowAtC1}, {c0 + 1, rowAtC1 + 1}};
        for (const glm::ivec2& cell : others) {
            const float distance = DistanceSquared(cell.x, cell.y, position.x, position.z);
            if (distance < bestDistance) {
                best = cell;
                bestDistance = distance;
            }
        }
        // An outer candidate is at least its column's distance along x away.
        const float leftGap = CellCentre(c0 - 1, 0).x - position.x;
        const float rightGap = CellCentre(c0 + 2, 0).x - position.x;
        if (bestDistance < leftGap * leftGap && bestDistance < rightGap * rightGap) {
            return best;
        }
    }
    int first = c0 - 1;
    int last = c0 + 2;
    if (bounded) {
        first = std::clamp(first, 0, _width - 1);
        last = std::clamp(last, 0, _width - 1);
        if (first == last && _width > 1) {
            // Off the side of the grid: the border column and its neighbour, whose half-row
            // offset can bring it closer.
            first = first == 0 ? 0 : _width - 2;
            last = first + 1;
        }
    }
    glm::ivec2 best(0);
    float bestDistance = -1.0f;
    for (int x = first; x <= last; ++x) {
        const int r0 = rowBelow(x);
        int rowFirst = r0;
        int rowLast = r0 + 1;
        if (bounded) {
            rowFirst = std::clamp(rowFirst, 0, _height - 1);
            rowLast = std::clamp(rowLast, 0, _height - 1);
        }
        for (int y = rowFirst; y <= rowLast; ++y) {
            const float distance = DistanceSquared(x, y, position.x, position.z);
            if (bestDistance < 0.0f || distance < bestDistance) {
                best = glm::ivec2(x, y);
                bestDistance = distance;
            }
        }
    }
    return best;
}

int HexGridGraph::NearestNode(const glm::vec3& position) const {
    if (NodeCount() == 0) {
        return NO_NODE;
    }
    const glm::ivec2 cell = Nearest(position, true);
    return NodeAt(cell.x, cell.y);
}

glm::ivec2 HexGridGraph::NearestCell(const glm::vec3& position) const {
    return Nearest(position, false);
}

bool HexGridGraph::IsWalkablePosition(const glm::vec3& position) const {
    const glm::ivec2 cell = NearestCell(position);
    return IsWalkableAt(cell.x, cell.y);
}

bool HexGridGraph::CheckChangeAllowed(const char* what) const {
    if (ChangesAllowed()) {
        return true;
    }
    Engine::LogError("Pathfinding: {} refused: the graph only changes inside a work item", what);
    return false;
}

bool HexGridGraph::SetWalkable(int node, bool walkable) {
    if (!CheckChangeAllowed("SetWalkable")) {
        return false;
    }
    if (node < 0 || node >= NodeCount()) {
        Engine::LogWarning("Pathfinding: SetWalkable on node {} outside the {}x{} graph", node,
                           _width, _height);
        return false;
    }
    const std::uint8_t value = walkable ? 1 : 0;
    std::uint8_t& flag = _walkable[static_cast<std::size_t>(node)];
    if (flag != value) {
        flag = value;
        _walkableCount += walkable ? 1 : -1;
        ++_version;
        SetOpenBit(node, walkable);
    }
    return true;
}

const HexRegionSums& HexGridGraph::RegionSums() const {
    if (!_regionSumsBuilt || _regionSumsVersion != _version) {
        _regionSums.Build(*this);
        _regionSumsVersion = _version;
        _regionSumsBuilt = true;
    }
    return _regionSums;
}

void HexGridGraph::SetOpenBit(int node, bool walkable) {
    const glm::ivec2 cell = CellOf(node);
    std::uint64_t& word =
        _openBits[static_cast<std::size_t>(cell.x * _wordsPerColumn + cell.y / 64)];
    const std::uint64_t mask = std::uint64_t{1} << (cell.y % 64);
    word = walkable ? (word | mask) : (word & ~mask);
}

bool HexGridGraph::SetWalkableAt(int x, int y, bool walkable) {
    if (!Contains(x, y)) {
        if (CheckChangeAllowed("SetWalkableAt")) {
            Engine::LogWarning("Pathfinding: SetWalkableAt ({}, {}) outside the {}x{} graph", x, y,
                               _width, _height);
        }
        return false;
    }
    return SetWalkable(NodeAt(x, y), walkable);
}

bool HexGridGraph::SetAllWalkable(bool walkable) {
    if (!CheckChangeAllowed("SetAllWalkable")) {
        return false;
    }
    const std::uint8_t value = walkable ? 1 : 0;
    if (std::any_of(_walkable.begin(), _walkable.end(),
                    [value](std::uint8_t flag) { return flag != value; })) {
        std::fill(_walkable.begin(), _walkable.end(), value);
        _walkableCount = walkable ? NodeCount() : 0;
        ++_version;
        for (int node = 0; node < NodeCount(); ++node) {
            SetOpenBit(node, walkable);
        }
    }
    return true;
}

glm::vec3 HexGridGraph::ClampToWalkable(const glm::vec3& from, const glm::vec3& to) const {
    return ClampToWalkable(from, to, NearestCell(to));
}

glm::vec3 HexGridGraph::ClampToWalkable(const glm::vec3& from, const glm::vec3& to,
                                        const glm::ivec2& cellOfTo) const {
    if (IsWalkableAt(cellOfTo.x, cellOfTo.y)) {
        return to;
    }
    const glm::ivec2 home = NearestCell(from);
    if (!IsWalkableAt(home.x, home.y)) {
        return to;  // not inside yet: nothing to keep, and it must be free to walk back in
    }
    // Each pass pushes the point back across the boundary between the home cell and the closed
    // cell it ended in; near a corner the second pass handles the next wall.
    constexpr int MAX_SLIDES = 3;
    constexpr float INSET = 1.0e-4f;
    const glm::vec3 homeCentre = CellCentre(home.x, home.y);
    glm::vec3 point = to;
    for (int pass = 0; pass < MAX_SLIDES; ++pass) {
        const glm::ivec2 cell = NearestCell(point);
        if (IsWalkableAt(cell.x, cell.y)) {
            return point;
        }
        const glm::vec3 wallCentre = CellCentre(cell.x, cell.y);
        glm::vec2 normal(wallCentre.x - homeCentre.x, wallCentre.z - homeCentre.z);
        const float length = glm::length(normal);
        if (length <= 0.0f) {
            break;
        }
        normal /= length;
        const glm::vec2 middle(0.5f * (homeCentre.x + wallCentre.x),
                               0.5f * (homeCentre.z + wallCentre.z));
        const float depth = glm::dot(glm::vec2(point.x, point.z) - middle, normal);
        if (depth < 0.0f) {
            break;  // already on the home side: the closed cell is not next to home
        }
        point.x -= normal.x * (depth + INSET);
        point.z -= normal.y * (depth + INSET);
    }
    return IsWalkablePosition(point) ? point : from;
}

}  // namespace Pathfinding
