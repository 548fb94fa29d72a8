#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "pathfinding/HexCells.h"
#include "pathfinding/HexRegionSums.h"

namespace Pathfinding {

class Pathfinder;

// A grid of hexagonal cells in the x-z plane at height 0, laid out in columns (HexCells): column
// x sits at x * columnPitch, odd columns half a row further along +z, row y at y * rowPitch. Node
// (x, y) sits exactly on its cell centre and connects to its six neighbours. Nodes are numbered
// x + y * width.
//
// The graph owned by a Pathfinder only changes inside a work item: searches and followers read it
// between work items, so a change at any other moment is refused with a logged error. A
// stand-alone graph (tools, benchmarks) is always open for changes.
class HexGridGraph {
public:
    static constexpr int NO_NODE = -1;
    static constexpr int NEIGHBOUR_COUNT = HexCells::NEIGHBOUR_COUNT;
    static constexpr float DEFAULT_COLUMN_PITCH = 0.866f;
    static constexpr float DEFAULT_ROW_PITCH = 1.0f;

    HexGridGraph() = default;
    // Sizes below zero count as zero; pitches that are not positive fall back to the defaults.
    HexGridGraph(int width, int height, float columnPitch = DEFAULT_COLUMN_PITCH,
                 float rowPitch = DEFAULT_ROW_PITCH);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int NodeCount() const { return _width * _height; }
    float ColumnPitch() const { return _columnPitch; }
    float RowPitch() const { return _rowPitch; }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    // NO_NODE for a cell outside the grid.
    int NodeAt(int x, int y) const { return Contains(x, y) ? x + y * _width : NO_NODE; }
    glm::ivec2 CellOf(int node) const { return {node % _width, node / _width}; }

    // The centre of cell (x, y), also for cells outside the grid.
    glm::vec3 CellCentre(int x, int y) const;
    glm::vec3 NodePosition(int node) const { return _positions[static_cast<std::size_t>(node)]; }

    // The six neighbouring cells of (x, y) in their fixed order p0..p5 (HexCells); they may lie
    // outside.
    static std::array<glm::ivec2, NEIGHBOUR_COUNT> NeighbourCells(int x, int y) {
        return HexCells::NeighbourCells(x, y);
    }
    // Neighbour k (0..5, the order above) of a node, or NO_NODE where it falls off the grid.
    int Neighbour(int node, int k) const { return _neighbours[node * NEIGHBOUR_COUNT + k]; }
    // All six at once, in order; NO_NODE where off the grid.
    const int* Neighbours(int node) const { return &_neighbours[node * NEIGHBOUR_COUNT]; }
    // The walkable flags as bit columns, for searches that expand a whole frontier at once:
    // column x takes WordsPerColumn() words from OpenBits() + x * WordsPerColumn(), row y being
    // bit y % 64 of word y / 64.
    int WordsPerColumn() const { return _wordsPerColumn; }
    const std::uint64_t* OpenBits() const { return _openBits.data(); }

    // The node whose centre is nearest to `position` (its y is ignored), in constant time; exact
    // for cell centres. Points off the grid get the nearest border node; an empty grid gives
    // NO_NODE. Equal distances go to the lower column, then the lower row.
    int NearestNode(const glm::vec3& position) const;
    // The cell whose centre is nearest to `position` in the unbounded lattice: off the grid it is
    // a cell outside it, which counts as a wall.
    glm::ivec2 NearestCell(const glm::vec3& position) const;

    bool IsWalkable(int node) const { return _walkable[node] != 0; }
    // False for nodes outside the grid.
    bool IsWalkableAt(int x, int y) const { return Contains(x, y) && IsWalkable(NodeAt(x, y)); }
    // True when `position` lies in the cell of a walkable node (off the grid is never walkable).
    bool IsWalkablePosition(const glm::vec3& position) const;
    int WalkableCount() const { return _walkableCount; }

    // Each returns false (and changes nothing) when refused or out of range.
    bool SetWalkable(int node, bool walkable);
    bool SetWalkableAt(int x, int y, bool walkable);
    bool SetAllWalkable(bool walkable);

    // Grows by one on every change of a walkable flag, so followers know when to plan again.
    std::uint64_t Version() const { return _version; }
    bool ChangesAllowed() const { return !_locked || _changeDepth > 0; }
    // Which cells are open, summed for questions about whole regions; made again at the first
    // question after a change.
    const HexRegionSums& RegionSums() const;

    // Moves `to` back onto walkable ground by sliding it along the walls of the cell of `from`.
    // Returns `to` when it already is on walkable ground or when `from` is not (so a point
    // outside can walk back in), and `from` when no slide finds walkable ground.
    glm::vec3 ClampToWalkable(const glm::vec3& from, const glm::vec3& to) const;
    // The same, given NearestCell(to).
    glm::vec3 ClampToWalkable(const glm::vec3& from, const glm::vec3& to,
                              const glm::ivec2& cellOfTo) const;

private:
    friend class Pathfinder;

    // The owner closes the graph and opens it for the span of each work item.
    void SetLocked(bool locked) { _locked = locked; }
    void BeginChanges() { ++_changeDepth; }
    void EndChanges() { --_changeDepth; }
    bool CheckChangeAllowed(const char* what) const;
    float DistanceSquared(int x, int y, float px, float pz) const;
    void SetOpenBit(int node, bool walkable);
    // Nearest cell centre; `bounded` keeps the answer on the grid.
    glm::ivec2 Nearest(const glm::vec3& position, bool bounded) const;

    int _width = 0;
    int _height = 0;
    float _columnPitch = DEFAULT_COLUMN_PITCH;
    float _rowPitch = DEFAULT_ROW_PITCH;
    std::vector<std::uint8_t> _walkable;
    std::vector<int> _neighbours;  // NEIGHBOUR_COUNT per node
    std::vector<glm::vec3> _positions;
    int _wordsPerColumn = 0;
    std::vector<std::uint64_t> _openBits;
    int _walkableCount = 0;
    std::uint64_t _version = 0;
    mutable HexRegionSums _regionSums;
    mutable std::uint64_t _regionSumsVersion = 0;
    mutable bool _regionSumsBuilt = false;
    bool _locked = false;
    int _changeDepth = 0;
};

}  // namespace Pathfinding
