#include "pathfinding/LocalAvoidanceSimulator.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/PathFollower.h"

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

void LocalAvoidanceSimulator::Solve(std::span<PathFollower* const> followers,
                                    const HexGridGraph& graph, float dt) {
    _core.SetSettings(_settings);
    _core.Clear();
    for (PathFollower* follower : followers) {
        // Planned this step, so the position and its cell are known.
        const glm::vec3& position = follower->_stepPosition;
        OrcaAgent agent;
        agent.position = glm::vec2(position.x, position.z);
        agent.velocity = follower->_velocity;
        agent.preferredVelocity = follower->_preferred;
        agent.radius = follower->radius;
        agent.maxSpeed = follower->maxSpeed;
        agent.locked = follower->isStopped;
        _core.AddAgent(agent);
        if (!follower->constrainInsideGraph) {
            continue;
        }
        const glm::ivec2 cell = follower->_positionCell.NearestCell(graph, position);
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
    for (std::size_t i = 0; i < followers.size(); ++i) {
        followers[i]->_avoidedVelocity = _core.NewVelocity(static_cast<int>(i));
        followers[i]->_hasAvoidedVelocity = true;
    }
}

}  // namespace Pathfinding
