#pragma once

#include <array>
#include <cstdlib>

#include <glm/glm.hpp>

#include "pathfinding/HexCells.h"
#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

// Cells of a HexGridGraph in axial hexagonal coordinates (q, r), with s = -q - r the third cube
// coordinate. One step to any neighbour changes each of q, r and s by at most one, and the
// fewest steps between two cells on open ground is (|dq| + |dr| + |ds|) / 2.
constexpr glm::ivec2 AxialOf(const glm::ivec2& cell) {
    return {cell.x, cell.y - (cell.x - (cell.x & 1)) / 2};
}

constexpr glm::ivec2 CellOfAxial(const glm::ivec2& axial) {
    return {axial.x, axial.y + (axial.x - (axial.x & 1)) / 2};
}

inline int HexDistance(const glm::ivec2& a, const glm::ivec2& b) {
    const int dq = a.x - b.x;
    const int dr = a.y - b.y;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

// The axial step to neighbour k, the same from every cell: worked out from the one neighbour
// order (HexCells), so the two cannot drift apart.
namespace Detail {
template <int Component>
constexpr std::array<int, HexGridGraph::NEIGHBOUR_COUNT> AxialSteps() {
    std::array<int, HexGridGraph::NEIGHBOUR_COUNT> steps{};
    const std::array<glm::ivec2, HexCells::NEIGHBOUR_COUNT> around = HexCells::NeighbourCells(0, 0);
    for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
        steps[k] = (AxialOf(around[k]) - AxialOf({0, 0}))[Component];
    }
    return steps;
}

// An odd column steps the same way in axial coordinates as an even one.
constexpr bool StepsHoldFromAnOddColumn() {
    const std::array<glm::ivec2, HexCells::NEIGHBOUR_COUNT> around = HexCells::NeighbourCells(3, 5);
    for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
        const glm::ivec2 step = AxialOf(around[k]) - AxialOf({3, 5});
        if (step.x != AxialSteps<0>()[k] || step.y != AxialSteps<1>()[k]) {
            return false;
        }
    }
    return true;
}
static_assert(StepsHoldFromAnOddColumn());
}  // namespace Detail

inline constexpr std::array<int, HexGridGraph::NEIGHBOUR_COUNT> AXIAL_STEP_Q =
    Detail::AxialSteps<0>();
inline constexpr std::array<int, HexGridGraph::NEIGHBOUR_COUNT> AXIAL_STEP_R =
    Detail::AxialSteps<1>();

}  // namespace Pathfinding
