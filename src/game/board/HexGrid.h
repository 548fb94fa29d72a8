#pragma once

#include <array>

#include "game/board/TilePoint.h"
#include "pathfinding/HexCells.h"

namespace Project {

// Neighbourhood on the board's hex grid of columns (odd columns sit half a row higher, see
// IngameRule::CalcTilePosition): the path-finding grid's, so that the board's walks (shooting,
// cut-off regions) and the enemies' routes see the same neighbours in the same order.
class HexGrid {
public:
    HexGrid() = delete;

    static constexpr int NEIGHBOR_COUNT = Pathfinding::HexCells::NEIGHBOUR_COUNT;

    // The six neighbours of a cell in their fixed order p0..p5 (Pathfinding::HexCells: lower
    // left, below, lower right, upper left, upper right, above). The order is part of the game's
    // behaviour. The points may lie off the board; callers check.
    static constexpr std::array<TilePoint, NEIGHBOR_COUNT> GetNeighborTilePoints(TilePoint point) {
        const auto cells = Pathfinding::HexCells::NeighbourCells(point.x, point.y);
        std::array<TilePoint, NEIGHBOR_COUNT> points{};
        for (std::size_t k = 0; k < cells.size(); ++k) {
            points[k] = {cells[k].x, cells[k].y};
        }
        return points;
    }
};

}  // namespace Project
