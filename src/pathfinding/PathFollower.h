#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "pathfinding/NearestCellMemo.h"

namespace Engine {
class SceneObject;
}

namespace Pathfinding {

class DestinationSetter;
class GridSearch;
class HexGridGraph;
struct AvoidingFollower;
class ParentFrames;
class Pathfinder;

// Walks its object over the walkable nodes of the active Pathfinder's graph toward a destination:
// the target object of a DestinationSetter on the same object, or else the point given to
// SetDestination. It plans its own shortest route (re-planning when the graph changes, the
// target changes or moves to another node, it is pushed off its route, or every repathRate
// seconds), steers along it at up to maxSpeed, lets the local-avoidance simulator keep it apart
// from the others, and moves by the scaled frame time in the Pathfinder's LateUpdate (a long
// frame in several steps), so a time scale of 0 freezes it. Only x and z change; the object's
// height is left alone.
class PathFollower : public Engine::Component {
public:
    // Settings, normally authored on the template.
    float maxSpeed = 1.0f;                  // units per second
    float acceleration = 20.0f;             // units per second squared; 0 or less: at once
    float radius = 0.5f;                    // for keeping apart from other agents
    float endReachedDistance = 0.2f;        // the end of the route counts as reached this close
    float slowdownDistance = 0.6f;          // slows down linearly over this last stretch
    float pickNextWaypointDistance = 0.2f;  // a waypoint this close counts as passed
    float repathRate = 0.5f;                // seconds between routine re-plans; 0 or less: never
    float rotationSpeed = 360.0f;           // degrees per second when turning to face the motion
    bool isStopped = false;                 // stands still at once (and others walk around it)
    bool updateRotation = true;             // turn the object to face where it goes
    bool constrainInsideGraph = true;       // never leave the walkable nodes
    bool useLocalAvoidance = true;          // take part in the local-avoidance simulation

    // Used only while no DestinationSetter on the object has a live target.
    void SetDestination(const glm::vec3& destination) { _destination = destination; }
    void ClearDestination() { _destination.reset(); }
    // Where it is going now, if anywhere.
    std::optional<glm::vec3> Destination() const;
    // Plans again at the next step, whatever changed.
    void SearchPath() { _replanRequested = true; }

    bool HasPath() const { return !_waypoints.empty(); }
    // At the last point of the route (which is the destination itself when it can be reached),
    // within endReachedDistance.
    bool ReachedEndOfPath() const { return _reachedEnd; }
    // The route ends at the destination and the end is reached.
    bool ReachedDestination() const { return _reachedEnd && _destinationReachable; }
    // Along the route from here to its end; infinite without a route.
    float RemainingDistance() const;
    // World-space velocity of the last step (y is 0).
    glm::vec3 Velocity() const { return {_velocity.x, 0.0f, _velocity.y}; }
    // The velocity it would take if nobody were in the way.
    glm::vec3 DesiredVelocity() const { return {_preferred.x, 0.0f, _preferred.y}; }
    // The points still ahead: the current waypoint first, the end of the route last.
    std::vector<glm::vec3> RemainingWaypoints() const;
    // Moves the object to `position` and forgets the route.
    void Teleport(const glm::vec3& position);
    // Called by a DestinationSetter on the same object as it goes.
    void ForgetDestinationSetter(const DestinationSetter* setter) {
        if (_destinationSetter == setter) {
            _destinationSetter = nullptr;
        }
    }

protected:
    void OnAttach() override;
    void OnDetach() override;
    void Update() override;

private:
    friend class Pathfinder;

    void JoinPathfinder();
    void SetPathfinder(Pathfinder* pathfinder);
    // The Pathfinder's steps, in this order every frame for every follower.
    void Rest();  // inactive or disabled this frame
    void Plan(const HexGridGraph& graph, GridSearch& search, ParentFrames& frames, float dt);
    void Move(const HexGridGraph& graph, ParentFrames& frames, float dt);
    // What the avoidance reads of it in this step, once it has planned.
    AvoidingFollower AvoidanceView(const HexGridGraph& graph);

    DestinationSetter* FindDestinationSetter();
    void Replan(const HexGridGraph& graph, GridSearch& search, const glm::vec3& position,
                const glm::vec3& destination);
    void ResetRoute();
    void ClearRoute();  // and plan afresh at the next step
    glm::vec2 WantedVelocity(const glm::vec2& position, float dt);
    void TurnToward(const glm::vec2& direction, ParentFrames& frames, float dt);

    Pathfinder* _pathfinder = nullptr;
    std::size_t _pathfinderSlot = 0;  // its place in the Pathfinder's list
    // The setter on its own object, once found; the setter clears it as it goes.
    DestinationSetter* _destinationSetter = nullptr;
    std::optional<glm::vec3> _destination;

    // The route: its nodes and the points to walk through (node centres after the first node,
    // the last replaced by the destination when that can be reached).
    std::vector<int> _route;
    std::vector<glm::vec2> _waypoints;
    std::size_t _waypoint = 0;
    std::uint64_t _plannedVersion = 0;
    int _plannedGoalNode = -1;
    Engine::Handle<Engine::SceneObject> _plannedTarget;
    bool _plannedForTarget = false;
    bool _destinationReachable = false;
    bool _replanRequested = true;
    float _sinceReplan = 0.0f;

    // Where Plan found the object this step (nothing moves before the avoidance reads it), and
    // the lattice cells of that point and of the destination.
    glm::vec3 _stepPosition{0.0f};
    NearestCellMemo _positionCell;
    NearestCellMemo _destinationCell;

    glm::vec2 _velocity{0.0f};
    glm::vec2 _preferred{0.0f};
    glm::vec2 _avoidedVelocity{0.0f};
    bool _hasAvoidedVelocity = false;
    bool _reachedEnd = false;
};

}  // namespace Pathfinding
