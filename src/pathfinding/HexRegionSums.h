#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace Pathfinding {

class HexGridGraph;

// Answers in constant time whether every cell on the shortest routes between two cells of a
// graph is open. On open ground those cells fill a parallelogram: the cells whose two cube
// coordinates that change the same way from one end to the other lie between the ends' values
// (q and r, q and s, or r and s). So one table of summed closed cells for each pair of
// coordinates answers for any two cells; cells off the grid count as closed.
class HexRegionSums {
public:
    void Build(const HexGridGraph& graph);
    // Both ends in axial coordinates (q, r). True when no cell of the region is closed or off
    // the grid: then the fewest steps between them is their hexagonal distance, and every
    // route of that length stays inside the region.
    bool IsOpenBetween(const glm::ivec2& a, const glm::ivec2& b) const;

private:
    // Summed closed cells over one pair of cube coordinates (u, v), both offset to start at 0,
    // with a row and a column of zeros in front: sums[(u + 1) * (vSize + 1) + v + 1] counts
    // the closed cells with coordinates at most (u, v).
    struct Table {
        int uLow = 0;
        int vLow = 0;
        int uSize = 0;
        int vSize = 0;
        std::vector<int> sums;
        int ClosedIn(int u0, int u1, int v0, int v1) const;
    };
    enum Pair { QR, QS, RS, PAIRS };
    // A cell's two coordinates of the pair.
    static glm::ivec2 Coordinates(const glm::ivec2& axial, Pair pair);
    std::array<Table, PAIRS> _tables;
};

}  // namespace Pathfinding
