#pragma once

#include <glm/glm.hpp>

#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

// The nearest lattice cell of the last point looked up, kept with the point and the pitches of
// the graph it came from (the lattice does not end at the grid's border, so its size plays no
// part). A follower asks about the same points over and over (its destination while
// it walks to it, where its last move left it), and the answer depends on nothing else: not on
// the walkable flags, so a shot does not make it stale.
class NearestCellMemo {
public:
    // graph.NearestCell(position), looked up again only for another point or other pitches.
    glm::ivec2 NearestCell(const HexGridGraph& graph, const glm::vec3& position) {
        // Nearest reads only x and z; +0 and -0, which compare equal, give the same cell.
        if (!(_known && position.x == _x && position.z == _z &&
              graph.ColumnPitch() == _columnPitch && graph.RowPitch() == _rowPitch)) {
            _cell = graph.NearestCell(position);
            _x = position.x;
            _z = position.z;
            _columnPitch = graph.ColumnPitch();
            _rowPitch = graph.RowPitch();
            _known = true;
        }
        return _cell;
    }

    // graph.NearestNode(position): the nearest cell when it lies on the grid (the search that
    // keeps to the grid then finds it too), else the nearest border node.
    int NearestNode(const HexGridGraph& graph, const glm::vec3& position) {
        const glm::ivec2 cell = NearestCell(graph, position);
        return graph.Contains(cell.x, cell.y) ? graph.NodeAt(cell.x, cell.y)
                                              : graph.NearestNode(position);
    }

private:
    bool _known = false;
    float _x = 0.0f;
    float _z = 0.0f;
    float _columnPitch = 0.0f;
    float _rowPitch = 0.0f;
    glm::ivec2 _cell{0};
};

}  // namespace Pathfinding
