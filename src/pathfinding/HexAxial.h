#pragma once

#include <cstdlib>

#include <glm/glm.hpp>

#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

// Cells of a HexGridGraph in axial hexagonal coordinates (q, r), with s = -q - r the third cube
// coordinate. One step to any neighbour changes each of q, r and s by at most one, and the
// fewest steps between two cells on open ground is (|dq| + |dr| + |ds|) / 2.
inline glm::ivec2 AxialOf(const glm::ivec2& cell) {
    return {cell.x, cell.y - (cell.x - (cell.x & 1)) / 2};
}

inline glm::ivec2 CellOfAxial(const glm::ivec2& axial) {
    return {axial.x, axial.y + (axial.x - (axial.x & 1)) / 2};
}

inline int HexDistance(const glm::ivec2& a, const glm::ivec2& b) {
    const int dq = a.x - b.x;
    const int dr = a.y - b.y;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

// The axial step to neighbour k, the same from every cell (p0..p5 of HexGridGraph).
inline constexpr int AXIAL_STEP_Q[HexGridGraph::NEIGHBOUR_COUNT] = {-1, 0, 1, -1, 1, 0};
inline constexpr int AXIAL_STEP_R[HexGridGraph::NEIGHBOUR_COUNT] = {0, -1, -1, 1, 0, 1};

}  // namespace Pathfinding
