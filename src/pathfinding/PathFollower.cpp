/*
 * Walks an object along a route of hex-grid nodes, one step at a time. Plan works out the
 * destination, keeps or renews the route, advances the current waypoint and leaves the velocity it
 * would like in _preferred. AvoidanceView passes that on, together with the position Plan saved,
 * so it has to come after Plan. Move then takes the avoided velocity if one was set for this step,
 * or else _preferred, and stores the velocity really achieved, from which the next Plan
 * accelerates. An empty _route means no plan, and Plan tries again on each step that has a
 * destination and a graph with nodes.
 */
#include "pathfinding/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/Trig.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/GridSearch.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/ParentFrames.h"
#include "pathfinding/Pathfinder.h"

namespace Pathfinding {

namespace {

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Steps from one velocity to another by at most maxChange: from (0, 0) to (3, 4) with maxChange 1
// the length is 5, giving (0.6, 0.8). The second test keeps a zero length out of the division even
// when maxChange is negative.
glm::vec2 MoveTowards(const glm::vec2& from, const glm::vec2& to, float maxChange) {
    const glm::vec2 change = to - from;
    const float length = glm::length(change);
    if (length <= maxChange || length <= 0.0f) {
        return to;
    }
    return from + change * (maxChange / length);
}

}  // namespace

void PathFollower::OnAttach() {
    JoinPathfinder();
}

void PathFollower::SetPathfinder(Pathfinder* pathfinder) {
    _pathfinder = pathfinder;
    // Update has nothing to do but join, so it is called only while there is none.
    HoldUpdate(pathfinder != nullptr);
}

void PathFollower::OnDetach() {
    if (_pathfinder != nullptr) {
        _pathfinder->RemoveFollower(*this);
    }
}

void PathFollower::Update() {
    // A follower made before the scene's Pathfinder (or outliving it) joins the current one.
    if (_pathfinder == nullptr) {
        JoinPathfinder();
    }
}

// Without an active Pathfinder this does nothing, and Update tries again for as long as
// _pathfinder is null.
void PathFollower::JoinPathfinder() {
    if (Pathfinder* pathfinder = Pathfinder::Active()) {
        pathfinder->AddFollower(*this);
    }
}

// Only a hit is kept, so a setter added later is still found. The kept pointer is a plain one and
// relies on ForgetDestinationSetter to clear it.
DestinationSetter* PathFollower::FindDestinationSetter() {
    if (_destinationSetter == nullptr) {
        _destinationSetter = Object().GetComponent<DestinationSetter>();
    }
    return _destinationSetter;
}

// Being const, this looks the setter up without keeping it. A setter that has no target falls
// through to the point from SetDestination.
std::optional<glm::vec3> PathFollower::Destination() const {
    DestinationSetter* setter = _destinationSetter != nullptr
                                    ? _destinationSetter
                                    : Object().GetComponent<DestinationSetter>();
    if (setter != nullptr && setter->Target() != nullptr) {
        return setter->Target()->GetTransform().Position();
    }
    return _destination;
}

float PathFollower::RemainingDistance() const {
    if (_waypoints.empty()) {
        return std::numeric_limits<float>::infinity();
    }
    // The straight line to the current waypoint, then the legs after it: from (0, 0) through (1,
    // 0) to (1, 2) gives 1 + 2 = 3.
    float distance = glm::distance(Flat(GetTransform().Position()), _waypoints[_waypoint]);
    for (std::size_t i = _waypoint + 1; i < _waypoints.size(); ++i) {
        distance += glm::distance(_waypoints[i - 1], _waypoints[i]);
    }
    return distance;
}

std::vector<glm::vec3> PathFollower::RemainingWaypoints() const {
    std::vector<glm::vec3> points;
    for (std::size_t i = _waypoint; i < _waypoints.size(); ++i) {
        points.emplace_back(_waypoints[i].x, 0.0f, _waypoints[i].y);
    }
    return points;
}

// The velocities are zeroed too, or the next step would accelerate from the motion it had at the
// old place.
void PathFollower::Teleport(const glm::vec3& position) {
    GetTransform().SetPosition(position);
    ClearRoute();
    _velocity = glm::vec2(0.0f);
    _preferred = glm::vec2(0.0f);
}

// Leaves _replanRequested alone, because Replan calls this after clearing the request; setting it
// here would force a new plan every step.
void PathFollower::ResetRoute() {
    _route.clear();
    _waypoints.clear();
    _waypoint = 0;
    _reachedEnd = false;
    _destinationReachable = false;
}

void PathFollower::ClearRoute() {
    ResetRoute();
    _replanRequested = true;
}

// The cell is looked up only for a follower that is kept inside the graph, so readers must check
// keepsInside before using it.
AvoidingFollower PathFollower::AvoidanceView(const HexGridGraph& graph) {
    AvoidingFollower view;
    view.agent.position = glm::vec2(_stepPosition.x, _stepPosition.z);
    view.agent.velocity = _velocity;
    view.agent.preferredVelocity = _preferred;
    view.agent.radius = radius;
    view.agent.maxSpeed = maxSpeed;
    view.agent.locked = isStopped;
    view.keepsInside = constrainInsideGraph;
    if (view.keepsInside) {
        view.cell = _positionCell.NearestCell(graph, _stepPosition);
    }
    return view;
}

void PathFollower::Rest() {
    _velocity = glm::vec2(0.0f);
    _preferred = glm::vec2(0.0f);
    _hasAvoidedVelocity = false;
    _replanRequested = true;  // the world may have moved on meanwhile
}

void PathFollower::Replan(const HexGridGraph& graph, GridSearch& search, const glm::vec3& position,
                          const glm::vec3& destination) {
    _replanRequested = false;
    _sinceReplan = 0.0f;
    _plannedVersion = graph.Version();
    // Plan compares the destination's node with this one, so a destination that moves within its
    // node keeps its route.
    _plannedGoalNode = graph.NearestNode(destination);

    int start = graph.NearestNode(position);
    if (start != HexGridGraph::NO_NODE && !graph.IsWalkable(start)) {
        // Standing on a closed node (pushed there, or placed there): set out from the nearest
        // open neighbour instead, the first in neighbour order among equals.
        int best = HexGridGraph::NO_NODE;
        float bestDistance = 0.0f;
        for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
            const int next = graph.Neighbour(start, k);
            if (next == HexGridGraph::NO_NODE || !graph.IsWalkable(next)) {
                continue;
            }
            const float distance = glm::distance(Flat(graph.NodePosition(next)), Flat(position));
            if (best == HexGridGraph::NO_NODE || distance < bestDistance) {
                best = next;
                bestDistance = distance;
            }
        }
        // Still NO_NODE when every neighbour is absent or closed. The route then stays empty,
        // which makes the next Plan try again.
        start = best;
    }
    ResetRoute();
    if (start == HexGridGraph::NO_NODE) {
        return;
    }
    _destinationReachable = search.FindRoute(graph, start, _plannedGoalNode, destination, _route);
    if (_route.empty()) {
        return;
    }
    // A single node has no later node to head for, so it gives one waypoint itself. This is the
    // one case where _route and _waypoints have the same length.
    if (_route.size() == 1) {
        _waypoints.push_back(_destinationReachable ? Flat(destination)
                                                   : Flat(graph.NodePosition(_route[0])));
        return;
    }
    // The first node is left out, so waypoint i belongs to route node i + 1: nodes {7, 8, 12} give
    // the centres of 8 and 12. Plan relies on this offset.
    for (std::size_t i = 1; i < _route.size(); ++i) {
        _waypoints.push_back(Flat(graph.NodePosition(_route[i])));
    }
    if (_destinationReachable) {
        _waypoints.back() = Flat(destination);
    }
}

void PathFollower::Plan(const HexGridGraph& graph, GridSearch& search, ParentFrames& frames,
                        float dt) {
    _hasAvoidedVelocity = false;
    if (dt > 0.0f) {
        _sinceReplan += dt;
    }
    const glm::vec3 position = frames.Position(GetTransform());
    _stepPosition = position;
    DestinationSetter* setter = FindDestinationSetter();
    Engine::SceneObject* target = setter != nullptr ? setter->Target() : nullptr;
    const std::optional<glm::vec3> destination =
        target != nullptr ? std::optional<glm::vec3>(frames.Position(target->GetTransform()))
                          : _destination;
    if (!destination || graph.NodeCount() == 0) {
        ClearRoute();
        _plannedTarget.Reset();
        _plannedForTarget = false;
        // With nowhere to go it brakes instead of stopping dead: acceleration 20 over 0.02 s takes
        // off up to 0.4 units per second. Without an acceleration limit the huge maxChange stops
        // it at once.
        if (dt > 0.0f) {
            _preferred = MoveTowards(_velocity, glm::vec2(0.0f),
                                     acceleration > 0.0f ? acceleration * dt : 1.0e30f);
        }
        return;
    }

    const int current = _positionCell.NearestNode(graph, position);
    bool offRoute = false;
    if (!_route.empty() && graph.IsWalkable(current)) {
        // Between the node it leaves and the node of its waypoint, or else pushed aside.
        const std::size_t from = std::min(_waypoint, _route.size() - 1);
        // Both indices are held to the last node, so a one-node route compares with node 0 twice.
        // With three nodes and _waypoint 1, nodes 1 and 2 count as on the route.
        const std::size_t to = std::min(_waypoint + 1, _route.size() - 1);
        offRoute = current != _route[from] && current != _route[to];
    }
    // The flag catches a switch between a target object and a plain point, either way; the handle
    // catches one target replaced by another.
    const bool targetChanged =
        _plannedForTarget != (target != nullptr) || (target != nullptr && _plannedTarget != target);
    bool replan = _replanRequested || _route.empty() || offRoute || targetChanged ||
                  graph.Version() != _plannedVersion ||
                  _destinationCell.NearestNode(graph, *destination) != _plannedGoalNode;
    if (!replan && repathRate > 0.0f && _sinceReplan >= repathRate) {
        // Every tail of a route to the destination is the route its first node plans on the
        // same graph (GridSearch::FindRoute), so from a node of the route nothing would change.
        // A route to the nearest reachable node instead depends on where the search began.
        const bool routeStands = _destinationReachable && graph.IsWalkable(current);
        if (routeStands) {
            // Restarting the timer puts the next routine check a full repathRate away.
            _sinceReplan = 0.0f;
        } else {
            replan = true;
        }
    }
    if (replan) {
        _plannedTarget = target;
        _plannedForTarget = target != nullptr;
        Replan(graph, search, position, *destination);
    } else if (_destinationReachable && !_waypoints.empty()) {
        _waypoints.back() = Flat(*destination);  // the target moved within its node
    }

    const glm::vec2 here = Flat(position);
    // Stops at the last waypoint, so _waypoint remains a valid index and arrival is left to
    // WantedVelocity. One step may pass several waypoints.
    while (_waypoint + 1 < _waypoints.size()) {
        // Passed once it is close, or once it is inside the waypoint's cell: in a crowd the
        // centre itself may stay taken.
        const bool inCell = current == _route[_waypoint + 1];
        if (!inCell && glm::distance(here, _waypoints[_waypoint]) >= pickNextWaypointDistance) {
            break;
        }
        ++_waypoint;
    }

    // Called before the checks for frozen time and isStopped, because it also refreshes
    // _reachedEnd.
    const glm::vec2 wanted = WantedVelocity(here, dt);
    if (dt <= 0.0f) {
        return;  // frozen time: keep what it wanted
    }
    if (isStopped) {
        _preferred = glm::vec2(0.0f);
        return;
    }
    // Ramps from the velocity achieved in the last move, not from the last wish, so a follower
    // that was held back picks up speed again gradually.
    _preferred = acceleration > 0.0f ? MoveTowards(_velocity, wanted, acceleration * dt) : wanted;
}

glm::vec2 PathFollower::WantedVelocity(const glm::vec2& position, float dt) {
    _reachedEnd = false;
    if (_waypoints.empty()) {
        return glm::vec2(0.0f);
    }
    const glm::vec2 offset = _waypoints[_waypoint] - position;
    const float distance = glm::length(offset);
    const bool last = _waypoint + 1 == _waypoints.size();
    if (last && distance <= std::max(endReachedDistance, 0.0f)) {
        _reachedEnd = true;
        return glm::vec2(0.0f);
    }
    // Reached when it stands exactly on a waypoint that is not the last; there is no direction to
    // take and the division below would be by zero.
    if (distance <= 0.0f) {
        return glm::vec2(0.0f);
    }
    // Only the last stretch slows it, so the sum stops once it is past the slowdown distance
    // (a sum of lengths only grows, also in floats): a step costs the same on any route.
    float remaining = distance;
    for (std::size_t i = _waypoint + 1; i < _waypoints.size() && remaining < slowdownDistance;
         ++i) {
        remaining += glm::distance(_waypoints[i - 1], _waypoints[i]);
    }
    float speed = std::max(maxSpeed, 0.0f);
    if (slowdownDistance > 0.0f && remaining < slowdownDistance) {
        // Linear in the distance left: with maxSpeed 1 and slowdownDistance 0.6, a remaining 0.3
        // gives speed 0.5.
        speed *= remaining / slowdownDistance;
    }
    if (last && dt > 0.0f) {
        speed = std::min(speed, distance / dt);  // never overshoot the end in one step
    }
    return offset * (speed / distance);
}

void PathFollower::Move(const HexGridGraph& graph, ParentFrames& frames, float dt) {
    const bool avoided = _hasAvoidedVelocity;
    // Cleared before any early return, so an avoided velocity serves one step at most and cannot
    // leak into a later one.
    _hasAvoidedVelocity = false;
    if (dt <= 0.0f) {
        return;
    }
    if (isStopped) {
        _velocity = glm::vec2(0.0f);
        return;
    }
    glm::vec2 velocity = avoided ? _avoidedVelocity : _preferred;
    const float speed = glm::length(velocity);
    const float limit = std::max(maxSpeed, 0.0f);
    // _preferred can exceed the limit, for example while it ramps down after maxSpeed was lowered.
    // The limit is at least 0, so speed is above zero in the division.
    if (speed > limit) {
        velocity *= limit / speed;
    }
    Engine::Transform& transform = GetTransform();
    const glm::vec3 from = frames.Position(transform);
    glm::vec3 to = from + glm::vec3(velocity.x, 0.0f, velocity.y) * dt;
    if (constrainInsideGraph) {
        // The cell of where it ends up is the one the next step starts from.
        to = graph.ClampToWalkable(from, to, _positionCell.NearestCell(graph, to));
    }
    if (to != from) {
        frames.SetPosition(transform, to);
    }
    // Measured from the real displacement: a move of 0.02 clamped to 0.01 over 0.02 s counts as
    // 0.5 units per second, not 1.
    _velocity = (Flat(to) - Flat(from)) / dt;
    // Faces the velocity it tried to take, even where the clamp shortened the move. Below 0.0001
    // units per second the heading is left as it is.
    if (updateRotation && glm::dot(velocity, velocity) > 1.0e-8f) {
        TurnToward(velocity, frames, dt);
    }
}

void PathFollower::TurnToward(const glm::vec2& direction, ParentFrames& frames, float dt) {
    Engine::Transform& transform = GetTransform();
    const glm::quat goal = Engine::Math::LookRotation(glm::vec3(direction.x, 0.0f, direction.y));
    const glm::quat current = frames.Rotation(transform);
    // A quaternion and its negative are the same rotation, so the absolute value picks the shorter
    // turn. The cap keeps rounding from pushing the value beyond what Acos accepts.
    const float cosHalf = std::min(std::fabs(glm::dot(current, goal)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives 45
    // degrees, so a turn of 90.
    const float angle = 2.0f * Engine::Math::Acos(cosHalf) * Engine::Math::RAD_TO_DEG;
    const float step = rotationSpeed * dt;
    if (rotationSpeed <= 0.0f || angle <= step) {
        frames.SetRotation(transform, goal);
    } else {
        // The fraction of the turn this step covers: 360 degrees per second over 0.02 s is 7.2
        // degrees, or 0.08 of a 90 degree turn. Here angle is greater than step, so the fraction
        // stays below 1.
        frames.SetRotation(transform, Engine::Math::Slerp(current, goal, step / angle));
    }
}

}  // namespace Pathfinding
