#pragma once

#include <array>

#include <glm/glm.hpp>

namespace Pathfinding {

// The hex grid of columns that the path-finding graph and the game's board both stand on: column
// x sits at x * columnPitch, odd columns half a row further along +z, row y at y * rowPitch. The
// neighbour order and the cell centre live here once; the graph's nodes, its searches and the
// board's tiles all take them from here, so a route, a cut-off region and a tile position cannot
// drift apart.
struct HexCells {
    static constexpr int NEIGHBOUR_COUNT = 6;

    // The six neighbours of cell (x, y) in their fixed order p0..p5. With c = y for an even column
    // and y + 1 for an odd one (smaller z counting as lower):
    //   p0 (x-1, c-1) lower left    p1 (x, y-1) below    p2 (x+1, c-1) lower right
    //   p3 (x-1, c)   upper left    p4 (x+1, c) upper right    p5 (x, y+1) above
    // Searches and board walks visit neighbours in this order, so the order decides routes and is
    // part of the game's behaviour. The cells may lie off any grid; callers check. (x & 1) is 1
    // for negative odd columns too (two's complement).
    static constexpr std::array<glm::ivec2, NEIGHBOUR_COUNT> NeighbourCells(int x, int y) {
        const int c = y + (x & 1);
        return {glm::ivec2(x - 1, c - 1), glm::ivec2(x, y - 1), glm::ivec2(x + 1, c - 1),
                glm::ivec2(x - 1, c),     glm::ivec2(x + 1, c), glm::ivec2(x, y + 1)};
    }

    // The centre of cell (x, y) at height 0, in single precision. Tile positions and node
    // positions are compared bit for bit, so this is the only place that computes one.
    static glm::vec3 CellCentre(int x, int y, float columnPitch, float rowPitch) {
        const float row = static_cast<float>(y);
        const float z = (x & 1) != 0 ? row + 0.5f : row;
        return {static_cast<float>(x) * columnPitch, 0.0f, z * rowPitch};
    }
};

}  // namespace Pathfinding
