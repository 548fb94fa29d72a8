#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/RuntimeFixture.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/Pathfinder.h"

namespace Testing {

// A runtime with a Pathfinder in the scene. Boards are drawn as text, one string per row, the
// first string being the top row (the largest y); '#' marks an open cell, anything else a closed
// one.
class PathfindingTest : public RuntimeTest {
protected:
    Pathfinding::Pathfinder& MakePathfinder(int width, int height);
    Pathfinding::Pathfinder& MakeBoard(const std::vector<std::string>& rows);
    // Runs `change` as a work item at once.
    void Change(const std::function<void(Pathfinding::HexGridGraph&)>& change);
    Pathfinding::HexGridGraph& Graph() { return _pathfinder->Graph(); }
    glm::vec3 Centre(int x, int y) { return Graph().CellCentre(x, y); }
    glm::ivec2 CellOf(const glm::vec3& position) {
        return Graph().CellOf(Graph().NearestNode(position));
    }

    Pathfinding::Pathfinder* _pathfinder = nullptr;
};

}  // namespace Testing
