/*
 * Turns the walkable and start cells of a hex board into a graph and answers questions about
 * routes from starts to goals: a shortest path, step distances, and the fewest nodes whose removal
 * cuts all routes. Goal cells are not nodes; a node beside one is marked as goal side, and a route
 * ends there. Queries that take a `removed` set read it by node index, non-zero meaning blocked,
 * so it needs an entry for each node. The cut queries share MaxFlow, which builds a new network on
 * each call and leaves the graph unchanged.
 */
#include "solver/BoardGraph.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "game/board/HexGrid.h"
#include "game/board/TileId.h"

namespace Solver {

using Project::TileId;
using Project::TilePoint;

// Nodes are numbered row by row in a first pass, because a cell's neighbours can come later in
// that order and must have their numbers before the links are made.
BoardGraph::BoardGraph(const Project::TilePattern& pattern)
    : _pattern(pattern),
      _nodeOfCell(static_cast<std::size_t>(pattern.Width() * pattern.Height()), -1) {
    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            const TileId code = pattern.GetTileId(x, y);
            if (code == TileId::Walkable || code == TileId::Start) {
                _nodeOfCell[static_cast<std::size_t>(y * pattern.Width() + x)] =
                    static_cast<int>(_points.size());
                _points.push_back({x, y});
                _isStart.push_back(code == TileId::Start ? 1 : 0);
            }
        }
    }
    _neighbors.resize(_points.size());
    _isGoalSide.assign(_points.size(), 0);
    for (std::size_t node = 0; node < _points.size(); ++node) {
        for (const TilePoint next : Project::HexGrid::GetNeighborTilePoints(_points[node])) {
            if (pattern.GetTileId(next) == TileId::Goal) {
                _isGoalSide[node] = 1;
            }
            const int other = NodeAt(next);
            if (other >= 0) {
                _neighbors[node].push_back(other);
            }
        }
    }
}

int BoardGraph::NodeAt(TilePoint point) const {
    // Without this test an off-board point could land on another cell: at width 5, (-1, 2) gives
    // slot 9, which is cell (4, 1).
    if (!_pattern.Contains(point)) {
        return -1;
    }
    return _nodeOfCell[static_cast<std::size_t>(point.y * _pattern.Width() + point.x)];
}

// An empty path can only mean no route, since a start that is itself goal side gives a path of one
// node. With every start removed the answer is true.
bool BoardGraph::Separates(const NodeSet& removed) const {
    return ShortestPath(removed).empty();
}

// Breadth-first search from all open starts at once, so the first goal-side node taken from the
// queue ends a shortest path. In `previous`, -2 is unvisited and -1 a start, which is where the
// walk back stops.
std::vector<int> BoardGraph::ShortestPath(const NodeSet& removed) const {
    const std::size_t count = _points.size();
    std::vector<int> previous(count, -2);
    std::deque<int> queue;
    for (std::size_t node = 0; node < count; ++node) {
        if (_isStart[node] != 0 && removed[node] == 0) {
            previous[node] = -1;
            queue.push_back(static_cast<int>(node));
        }
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        if (IsGoalSide(node)) {
            std::vector<int> path;
            for (int at = node; at >= 0; at = previous[static_cast<std::size_t>(at)]) {
                path.push_back(at);
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (const int next : Neighbors(node)) {
            if (removed[static_cast<std::size_t>(next)] == 0 &&
                previous[static_cast<std::size_t>(next)] == -2) {
                previous[static_cast<std::size_t>(next)] = node;
                queue.push_back(next);
            }
        }
    }
    return {};
}

std::vector<int> BoardGraph::Distances(const std::vector<int>& seeds) const {
    std::vector<int> distance(_points.size(), -1);
    std::deque<int> queue;
    for (const int seed : seeds) {
        // Skips a repeated seed, which would otherwise be queued twice. Nodes that no seed reaches
        // keep -1.
        if (distance[static_cast<std::size_t>(seed)] < 0) {
            distance[static_cast<std::size_t>(seed)] = 0;
            queue.push_back(seed);
        }
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (const int next : Neighbors(node)) {
            if (distance[static_cast<std::size_t>(next)] < 0) {
                distance[static_cast<std::size_t>(next)] =
                    distance[static_cast<std::size_t>(node)] + 1;
                queue.push_back(next);
            }
        }
    }
    return distance;
}

std::vector<int> BoardGraph::DistancesFromStarts() const {
    std::vector<int> seeds;
    for (int node = 0; node < NodeCount(); ++node) {
        if (IsStart(node)) {
            seeds.push_back(node);
        }
    }
    return Distances(seeds);
}

// Searches outwards from the goal side, which relies on links running both ways. The final step
// onto the goal adds one, so a goal-side node gets 1, while unreachable nodes stay at -1.
std::vector<int> BoardGraph::DistancesToGoals() const {
    std::vector<int> seeds;
    for (int node = 0; node < NodeCount(); ++node) {
        if (IsGoalSide(node)) {
            seeds.push_back(node);
        }
    }
    std::vector<int> distance = Distances(seeds);
    for (int& d : distance) {
        d = d < 0 ? -1 : d + 1;
    }
    return distance;
}

namespace {

// A small max-flow network: split halves of the nodes, a source and a sink.
struct FlowNetwork {
    // `capacity` is what is still left. A push moves capacity from an edge to its pair, so their
    // sum stays at the starting value.
    struct Edge {
        int to;
        int capacity;
        int reverse;  // index of the paired edge in `edges[to]`
    };
    static constexpr int UNLIMITED = std::numeric_limits<int>::max() / 4;

    explicit FlowNetwork(int vertexCount) : edges(static_cast<std::size_t>(vertexCount)) {}

    void Add(int from, int to, int capacity) {
        auto& out = edges[static_cast<std::size_t>(from)];
        auto& in = edges[static_cast<std::size_t>(to)];
        // Each half stores the index of the other: in.size() is read before its push, out.size()
        // after. This holds only when `from` and `to` differ, as they do for all edges MaxFlow
        // adds.
        out.push_back({to, capacity, static_cast<int>(in.size())});
        in.push_back({from, 0, static_cast<int>(out.size()) - 1});
    }

    // Augments along shortest residual paths until the flow exceeds `cap` or none is left.
    int Run(int source, int sink, int cap) {
        int flow = 0;
        const std::size_t count = edges.size();
        while (flow <= cap) {
            std::vector<std::pair<int, int>> previous(count, {-1, -1});
            previous[static_cast<std::size_t>(source)] = {source, -1};
            std::deque<int> queue{source};
            while (!queue.empty() && previous[static_cast<std::size_t>(sink)].first < 0) {
                const int at = queue.front();
                queue.pop_front();
                const auto& list = edges[static_cast<std::size_t>(at)];
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const Edge& edge = list[i];
                    if (edge.capacity > 0 &&
                        previous[static_cast<std::size_t>(edge.to)].first < 0) {
                        previous[static_cast<std::size_t>(edge.to)] = {at, static_cast<int>(i)};
                        queue.push_back(edge.to);
                    }
                }
            }
            if (previous[static_cast<std::size_t>(sink)].first < 0) {
                break;
            }
            // Bounding the push stops the flow at cap + 1 even on a path of unlimited edges. With
            // cap 3, a start beside a goal pushes 4 and ends the loop.
            int push = cap + 1 - flow;
            for (int at = sink; at != source;) {
                const auto [from, index] = previous[static_cast<std::size_t>(at)];
                push = std::min(
                    push, edges[static_cast<std::size_t>(from)][static_cast<std::size_t>(index)]
                              .capacity);
                at = from;
            }
            for (int at = sink; at != source;) {
                const auto [from, index] = previous[static_cast<std::size_t>(at)];
                Edge& edge = edges[static_cast<std::size_t>(from)][static_cast<std::size_t>(index)];
                // Capacity given to the paired edge lets a later path undo this one and take
                // another way.
                edge.capacity -= push;
                edges[static_cast<std::size_t>(at)][static_cast<std::size_t>(edge.reverse)]
                    .capacity += push;
                at = from;
            }
            flow += push;
        }
        return flow;
    }

    // Vertices reachable from `source` over residual edges.
    std::vector<char> ReachableFrom(int source) const {
        std::vector<char> seen(edges.size(), 0);
        std::deque<int> queue{source};
        seen[static_cast<std::size_t>(source)] = 1;
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            for (const Edge& edge : edges[static_cast<std::size_t>(at)]) {
                if (edge.capacity > 0 && seen[static_cast<std::size_t>(edge.to)] == 0) {
                    seen[static_cast<std::size_t>(edge.to)] = 1;
                    queue.push_back(edge.to);
                }
            }
        }
        return seen;
    }

    // Vertices that reach `sink` over residual edges.
    std::vector<char> Reaching(int sink) const {
        std::vector<char> seen(edges.size(), 0);
        std::deque<int> queue{sink};
        seen[static_cast<std::size_t>(sink)] = 1;
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            // Every edge into `at` has its pair in this list, so the backward walk needs no
            // separate list of incoming edges.
            for (const Edge& edge : edges[static_cast<std::size_t>(at)]) {
                // edge.to -> at has residual capacity when its paired edge has.
                const Edge& back = edges[static_cast<std::size_t>(edge.to)]
                                        [static_cast<std::size_t>(edge.reverse)];
                if (back.capacity > 0 && seen[static_cast<std::size_t>(edge.to)] == 0) {
                    seen[static_cast<std::size_t>(edge.to)] = 1;
                    queue.push_back(edge.to);
                }
            }
        }
        return seen;
    }

    std::vector<std::vector<Edge>> edges;
};

}  // namespace

// Each node n is split into vertices 2n and 2n + 1 joined by an edge of capacity 1, so the flow
// counts routes that share no node other than starts. Three nodes use vertices 0 to 5, with the
// source at 6 and the sink at 7. `side` describes a cut only when the flow is within `limit`;
// beyond it the search stopped early.
int BoardGraph::MaxFlow(const NodeSet& removed, int limit, std::vector<char>* side,
                        bool nearStarts) const {
    const int count = NodeCount();
    const int source = 2 * count;
    const int sink = source + 1;
    FlowNetwork network(sink + 1);
    for (int node = 0; node < count; ++node) {
        if (removed[static_cast<std::size_t>(node)] != 0) {
            continue;
        }
        const int in = 2 * node;
        const int out = in + 1;
        // An unlimited inner edge keeps starts out of every cut; links are unlimited too, so only
        // the other nodes can be cut.
        network.Add(in, out, IsStart(node) ? FlowNetwork::UNLIMITED : 1);
        for (const int next : Neighbors(node)) {
            if (removed[static_cast<std::size_t>(next)] == 0) {
                network.Add(out, 2 * next, FlowNetwork::UNLIMITED);
            }
        }
        if (IsStart(node)) {
            network.Add(source, in, FlowNetwork::UNLIMITED);
        }
        if (IsGoalSide(node)) {
            network.Add(out, sink, FlowNetwork::UNLIMITED);
        }
    }
    const int flow = network.Run(source, sink, limit);
    if (side != nullptr) {
        *side = nearStarts ? network.ReachableFrom(source) : network.Reaching(sink);
    }
    return flow;
}

// A result of limit + 1 means more than `limit` nodes are needed, or that no cut exists because an
// open start is goal side.
int BoardGraph::MinCutSize(const NodeSet& removed, int limit) const {
    return std::min(MaxFlow(removed, limit, nullptr, true), limit + 1);
}

// Among the smallest cuts, picks the one nearest the starts or nearest the goals. In a row start
// A, B, C with C goal side, the flow is 1: the source reaches B's in half but not its out half,
// giving {B}, while only C's out half reaches the sink, giving {C}.
std::vector<int> BoardGraph::MinCut(const NodeSet& removed, int limit, bool nearStarts) const {
    std::vector<char> side;
    const int flow = MaxFlow(removed, limit, &side, nearStarts);
    // Empty also comes back when the flow is 0 and nothing needs cutting, so callers must tell the
    // two cases apart, for instance with Separates.
    if (flow > limit) {
        return {};
    }
    std::vector<int> cut;
    for (int node = 0; node < NodeCount(); ++node) {
        if (removed[static_cast<std::size_t>(node)] != 0) {
            continue;
        }
        const bool inSide = side[static_cast<std::size_t>(2 * node)] != 0;
        const bool outSide = side[static_cast<std::size_t>(2 * node + 1)] != 0;
        // The saturated inner edge of a node crosses from one side to the other.
        if (nearStarts ? (inSide && !outSide) : (!inSide && outSide)) {
            cut.push_back(node);
        }
    }
    return cut;
}

}  // namespace Solver
