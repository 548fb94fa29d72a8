/*
 * Builds the Pathfinder that tests run on and draws text boards onto its graph. MakeBoard sends
 * its cell edits through Change, which queues them as a work item and flushes, so the board is
 * ready when the call returns.
 */
#include "pathfinding/PathfindingFixture.h"

#include "engine/SceneObject.h"

namespace Testing {

Pathfinding::Pathfinder& PathfindingTest::MakePathfinder(int width, int height) {
    _pathfinder = Make("Pathfinder")->AddComponent<Pathfinding::Pathfinder>(width, height);
    return *_pathfinder;
}

Pathfinding::Pathfinder& PathfindingTest::MakeBoard(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    MakePathfinder(width, height);
    Change([&](Pathfinding::HexGridGraph& graph) {
        for (int row = 0; row < height; ++row) {
            // Rows run down and y runs up: of 3 rows, row 0 is y = 2 and row 2 is y = 0.
            const int y = height - 1 - row;
            for (int x = 0; x < width && x < static_cast<int>(rows[row].size()); ++x) {
                graph.SetWalkableAt(x, y, rows[row][x] == '#');
            }
        }
    });
    return *_pathfinder;
}

void PathfindingTest::Change(const std::function<void(Pathfinding::HexGridGraph&)>& change) {
    Pathfinding::HexGridGraph& graph = _pathfinder->Graph();
    _pathfinder->AddWorkItem([&graph, change] { change(graph); });
    _pathfinder->Flush();
}

}  // namespace Testing
