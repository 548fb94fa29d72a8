#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

// Breadth-first searches over the walkable nodes of a HexGridGraph. Every edge is one step long,
// so one pass from the start finds the shortest route to every target at once. The buffers live
// as long as the object: after the first search on a graph size nothing is allocated except the
// caller's result lists.
class GridSearch {
public:
    // One list of node positions per target, in target order, from the node nearest `start` to
    // the node nearest that target; an empty list for a target that cannot be reached. Returns
    // false (and leaves `paths` empty) when the start's node is not walkable or the graph is
    // empty. Among routes of equal length the one taken is the one that, walked back from the
    // target, always steps to the first neighbour in the order p0..p5 that is a step nearer the
    // start; so a search repeats exactly.
    bool FindPaths(const HexGridGraph& graph, const glm::vec3& start,
                   std::span<const glm::vec3> targets, std::vector<std::vector<glm::vec3>>& paths);

    // The nodes of a shortest route from `startNode` to `goalNode`, both ends included. When the
    // goal cannot be reached the route ends at the reachable node nearest to `goalPosition`
    // instead, and the result is false. An unwalkable start gives an empty route. Ties go to the
    // neighbour met first in the order p0..p5, expanding from the start: the route is the
    // shortest one whose neighbour numbers, step by step from the start, come first. So every
    // tail of a route is the route its first node finds to the same goal on the same graph. A
    // reachable goal costs about the nodes that lie on its shortest routes, not the whole area
    // within its distance.
    bool FindRoute(const HexGridGraph& graph, int startNode, int goalNode,
                   const glm::vec3& goalPosition, std::vector<int>& route);

private:
    // FindPaths expands whole frontiers as bit columns, one layer of equal distance at a time.
    int ExpandLayers(const HexGridGraph& graph, int startNode);
    // The first neighbour, in the order p0..p5, of `cell` that lies in `layer`.
    glm::ivec2 StepBack(const HexGridGraph& graph, const glm::ivec2& cell, int layer) const;
    std::uint64_t* Plane(int layer) {
        return &_planes[static_cast<std::size_t>(layer % PLANE_COUNT) * _stride];
    }
    const std::uint64_t* Plane(int layer) const {
        return &_planes[static_cast<std::size_t>(layer % PLANE_COUNT) * _stride];
    }

    // FindRoute walks node by node with a queue, which also yields the nearest reachable node.
    // A search towards a goal leaves out the nodes that cannot lie on a route of at most
    // `bound` steps (steps taken so far plus the hexagonal distance still to go), with bounds
    // that grow until the goal is reached or nothing was left out. Every node of a shortest
    // route, and every neighbour it may have been reached from, stays in, so the nodes of the
    // shortest routes come off the queue in the order of the whole search, with the same
    // parents: the route is the one the whole search finds.
    static constexpr int UNBOUNDED = -1;
    // The route when every cell between the two ends' shortest routes is open: the first step,
    // in order p0..p5, that brings the goal nearer, again and again, is the whole search's.
    static void OpenRoute(const HexGridGraph& graph, int startNode, const glm::ivec2& from,
                          const glm::ivec2& to, std::vector<int>& route);
    void Prepare(const HexGridGraph& graph);
    void BeginSearch(const HexGridGraph& graph, int startNode, int goalNode, int bound);
    bool Visited(int node) const { return _visited[static_cast<std::size_t>(node)] == _stamp; }
    bool ExpandNext(const HexGridGraph& graph);
    void TraceBack(int node, std::vector<int>& route) const;

    // Layered search. A neighbour of a node k steps from the start is k - 1, k or k + 1 steps
    // away, so the distance modulo 3 tells which neighbours lie a step nearer: plane r holds the
    // nodes whose distance is r modulo 3, stride words apiece, and the board's size alone bounds
    // the memory however long the routes.
    static constexpr int PLANE_COUNT = 3;
    std::vector<std::uint64_t> _planes;
    // A target not reached yet, and where its bit lies in a plane.
    struct PendingTarget {
        std::size_t word;
        std::uint64_t bit;
        std::size_t target;
        int fewestSteps;  // no layer nearer the start can hold it
    };
    std::vector<PendingTarget> _pendingTargets;
    // Boards of more than 128 rows: the lowest and highest row of the layer being expanded in
    // each block of columns (one padding block on either side), then those of the next layer.
    std::vector<int> _blockRows;
    std::size_t _stride = 0;
    std::vector<int> _targetNodes;
    std::vector<int> _targetLayers;
    std::vector<std::uint32_t> _tracedStamp;  // == _traceStamp: on a route traced already
    std::vector<std::size_t> _tracedBy;       // which target's route
    std::uint32_t _traceStamp = 0;

    // Queue search.
    std::vector<std::uint32_t> _visited;  // == _stamp: reached in the current search
    std::vector<int> _parent;
    std::vector<int> _steps;  // from the start, for the nodes reached
    int _bound = UNBOUNDED;
    glm::ivec2 _goalAxial{0};
    bool _leftOut = false;    // the bound left a node out of this search
    std::vector<int> _queue;  // sized to the graph; [_head, _tail) is waiting
    std::size_t _head = 0;
    std::size_t _tail = 0;
    std::uint32_t _stamp = 0;
};

}  // namespace Pathfinding
