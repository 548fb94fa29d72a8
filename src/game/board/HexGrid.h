#pragma once

#include <array>

#include "game/board/TilePoint.h"

namespace Project {

// Neighbourhood on the board's hex grid of columns (odd columns sit half a row higher, see
// IngameRule::CalcTilePosition).
class HexGrid {
public:
    HexGrid() = delete;

    static constexpr int NEIGHBOR_COUNT = 6;

    // The six neighbours of a cell in their fixed order p0..p5. With c = y for an even column
    // and y + 1 for an odd one (smaller z counting as lower):
    //   p0 (x-1, c-1) lower left    p1 (x, y-1) below    p2 (x+1, c-1) lower right
    //   p3 (x-1, c)   upper left    p4 (x+1, c) upper right    p5 (x, y+1) above
    // Every traversal (shooting, cut-off regions) walks neighbours in this order, so the order
    // is part of the game's behaviour. The points may lie off the board; callers check.
    static constexpr std::array<TilePoint, NEIGHBOR_COUNT> GetNeighborTilePoints(TilePoint point) {
        const int x = point.x;
        const int y = point.y;
        const int c = y + (x & 1);
        return {{
            {x - 1, c - 1},
            {x, y - 1},
            {x + 1, c - 1},
            {x - 1, c},
            {x + 1, c},
            {x, y + 1},
        }};
    }
};

}  // namespace Project
