#include "pathfinding/LocalAvoidanceSimulator.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

namespace {
// The scene's simulator, reached by the Pathfinder without a scene search; set in Awake and
// cleared when that simulator goes.
LocalAvoidanceSimulator* g_active = nullptr;
}  // namespace

LocalAvoidanceSimulator* LocalAvoidanceSimulator::Active() {
    return g_active;
}

void LocalAvoidanceSimulator::Awake() {
    if (g_active != nullptr && g_active != this) {
        // Routine when a scene is reloaded: the new copy wakes before the old one goes.
        Engine::LogInfo("Pathfinding: the avoidance simulator on '{}' replaces the one on '{}'",
                        Object().Name(), g_active->Object().Name());
    }
    g_active = this;
}

void LocalAvoidanceSimulator::OnDetach() {
    if (g_active == this) {
        g_active = nullptr;
    }
}

void LocalAvoidanceSimulator::Solve(std::span<const AvoidingFollower> followers,
                                    const HexGridGraph& graph, float dt) {
    _core.SetSettings(_settings);
    _core.Clear();
    for (const AvoidingFollower& follower : followers) {
        _core.AddAgent(follower.agent);
        if (!follower.keepsInside) {
            continue;
        }
        const glm::ivec2 cell = follower.cell;
        if (!graph.IsWalkableAt(cell.x, cell.y)) {
            continue;  // outside: nothing to keep it in yet
        }
        // The edges to closed cells around it are walls; being inside the cell puts it on the
        // right side of all of them.
        const glm::vec3 centre = graph.CellCentre(cell.x, cell.y);
        for (const glm::ivec2& next : HexGridGraph::NeighbourCells(cell.x, cell.y)) {
            if (graph.IsWalkableAt(next.x, next.y)) {
                continue;
            }
            const glm::vec3 other = graph.CellCentre(next.x, next.y);
            const glm::vec2 normal =
                glm::normalize(glm::vec2(other.x - centre.x, other.z - centre.z));
            const glm::vec2 middle(0.5f * (centre.x + other.x), 0.5f * (centre.z + other.z));
            _core.AddWall(middle, normal);
        }
    }
    _core.ComputeNewVelocities(dt);
}

}  // namespace Pathfinding
