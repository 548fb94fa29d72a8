#pragma once

#include <vector>

#include "game/board/TilePattern.h"
#include "game/board/TilePoint.h"

namespace Solver {

// The inside floor of a board as a graph: one node per inside tile (walkable and start cells),
// joined where the cells are hex neighbours. Enemies start on the start nodes and win on the
// goal cells, which border the "goal-side" nodes. A set of removed nodes stands for tiles that
// have been shot.
class BoardGraph {
public:
    explicit BoardGraph(const Project::TilePattern& pattern);

    const Project::TilePattern& Pattern() const { return _pattern; }
    int NodeCount() const { return static_cast<int>(_points.size()); }
    Project::TilePoint Point(int node) const { return _points[static_cast<std::size_t>(node)]; }
    // The node of an inside cell; -1 elsewhere.
    int NodeAt(Project::TilePoint point) const;
    const std::vector<int>& Neighbors(int node) const {
        return _neighbors[static_cast<std::size_t>(node)];
    }
    bool IsStart(int node) const { return _isStart[static_cast<std::size_t>(node)] != 0; }
    // The node touches a goal cell.
    bool IsGoalSide(int node) const { return _isGoalSide[static_cast<std::size_t>(node)] != 0; }

    // Removed nodes, indexed by node; a start node is never removed (enemies stand on it).
    using NodeSet = std::vector<char>;
    NodeSet EmptySet() const { return NodeSet(_points.size(), 0); }

    // Whether no walk over the remaining nodes leads from a start node to a goal cell.
    bool Separates(const NodeSet& removed) const;
    // The fewest further nodes whose removal separates the starts from the goals (a minimum
    // vertex cut, by max-flow over split nodes); a value above `limit` is reported as
    // limit + 1, and a start node beside a goal (no cut possible) as well.
    int MinCutSize(const NodeSet& removed, int limit) const;
    // One minimum cut: the nodes nearest the starts when `nearStarts`, else nearest the goals.
    // Empty when no cut of at most `limit` nodes exists.
    std::vector<int> MinCut(const NodeSet& removed, int limit, bool nearStarts) const;
    // A fewest-steps walk from a start node to a goal-side node over the remaining nodes; empty
    // when there is none.
    std::vector<int> ShortestPath(const NodeSet& removed) const;
    // Steps from the nearest start node over the whole floor; -1 where none leads.
    std::vector<int> DistancesFromStarts() const;
    // Steps to the nearest goal cell (1 on a goal-side node); -1 where none leads.
    std::vector<int> DistancesToGoals() const;

private:
    // Runs max-flow over split nodes up to limit + 1 units; fills `sourceSide` with the split
    // halves reachable from the source (nearStarts) or reaching the sink (otherwise).
    int MaxFlow(const NodeSet& removed, int limit, std::vector<char>* side, bool nearStarts) const;
    std::vector<int> Distances(const std::vector<int>& seeds) const;

    const Project::TilePattern& _pattern;
    std::vector<Project::TilePoint> _points;
    std::vector<int> _nodeOfCell;  // [y * width + x]
    std::vector<std::vector<int>> _neighbors;
    std::vector<char> _isStart;
    std::vector<char> _isGoalSide;
};

}  // namespace Solver
