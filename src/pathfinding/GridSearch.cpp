#include "pathfinding/GridSearch.h"

#include <algorithm>
#include <bit>

#include "pathfinding/HexAxial.h"

namespace Pathfinding {

namespace {

constexpr int UNREACHED = -1;

// Moves every row bit one row up (towards larger y) or down, carrying across the words of a
// column.
inline std::uint64_t RowUp(const std::uint64_t* column, int word) {
    return (column[word] << 1) | (word > 0 ? column[word - 1] >> 63 : 0);
}
inline std::uint64_t RowDown(const std::uint64_t* column, int word, int words) {
    return (column[word] >> 1) | (word + 1 < words ? column[word + 1] << 63 : 0);
}

}  // namespace

int GridSearch::ExpandLayers(const HexGridGraph& graph, int startNode) {
    const int width = graph.Width();
    const int words = graph.WordsPerColumn();
    // Each layer keeps an empty column on either side, so the expansion needs no edge tests.
    _stride = static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(words);
    const auto column = [words](int x) { return static_cast<std::size_t>((x + 1) * words); };
    _seen.assign(_stride, 0);
    _targetBits.assign(_stride, 0);
    if (_layers.size() < _stride) {
        _layers.resize(_stride);
    }
    std::fill(_layers.begin(), _layers.begin() + static_cast<std::ptrdiff_t>(_stride), 0);
    const auto setBit = [&](std::uint64_t* bits, int node) {
        const glm::ivec2 cell = graph.CellOf(node);
        bits[column(cell.x) + static_cast<std::size_t>(cell.y / 64)] |= std::uint64_t{1}
                                                                        << (cell.y % 64);
    };
    setBit(_layers.data(), startNode);
    setBit(_seen.data(), startNode);

    int remaining = 0;
    for (std::size_t i = 0; i < _targetNodes.size(); ++i) {
        const int node = _targetNodes[i];
        const bool atStart = node == startNode;
        _targetLayers[i] = atStart ? 0 : UNREACHED;
        if (!atStart && graph.IsWalkable(node)) {
            setBit(_targetBits.data(), node);
            ++remaining;
        }
    }

    const std::uint64_t* open = graph.OpenBits();
    int layer = 0;
    while (remaining > 0) {
        if (_layers.size() < (static_cast<std::size_t>(layer) + 2) * _stride) {
            _layers.resize((static_cast<std::size_t>(layer) + 2) * _stride);
        }
        const std::uint64_t* frontier = &_layers[static_cast<std::size_t>(layer) * _stride];
        std::uint64_t* next = &_layers[static_cast<std::size_t>(layer + 1) * _stride];
        // The buffer may hold an older search of another width: clear the padding.
        std::fill(next, next + words, 0);
        std::fill(next + _stride - static_cast<std::size_t>(words), next + _stride, 0);
        std::uint64_t any = 0;
        std::uint64_t hit = 0;
        // (x, y) is next to (x, y +- 1), and in the columns beside it to rows y - 1 and y for
        // an even x, y and y + 1 for an odd x.
        if (words == 1) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = column(x);
                const std::uint64_t here = frontier[at];
                const std::uint64_t side = frontier[at - 1] | frontier[at + 1];
                const std::uint64_t odd = std::uint64_t{0} - static_cast<std::uint64_t>(x & 1);
                const std::uint64_t diagonal = ((side >> 1) & odd) | ((side << 1) & ~odd);
                const std::uint64_t reached =
                    ((here << 1) | (here >> 1) | side | diagonal) & open[x] & ~_seen[at];
                next[at] = reached;
                _seen[at] |= reached;
                any |= reached;
                hit |= reached & _targetBits[at];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const std::uint64_t* here = frontier + column(x);
                const std::uint64_t* left = here - words;
                const std::uint64_t* right = here + words;
                for (int w = 0; w < words; ++w) {
                    const std::uint64_t side = left[w] | right[w];
                    const std::uint64_t diagonal =
                        (x & 1) == 0 ? RowUp(left, w) | RowUp(right, w)
                                     : RowDown(left, w, words) | RowDown(right, w, words);
                    const std::size_t at = column(x) + static_cast<std::size_t>(w);
                    const std::uint64_t reached =
                        (RowUp(here, w) | RowDown(here, w, words) | side | diagonal) &
                        open[static_cast<std::size_t>(x * words + w)] & ~_seen[at];
                    next[at] = reached;
                    _seen[at] |= reached;
                    any |= reached;
                    hit |= reached & _targetBits[at];
                }
            }
        }
        if (any == 0) {
            break;  // everything reachable has been reached
        }
        ++layer;
        if (hit == 0) {
            continue;
        }
        for (std::size_t i = 0; i < _targetNodes.size(); ++i) {
            if (_targetLayers[i] == UNREACHED && graph.IsWalkable(_targetNodes[i])) {
                const glm::ivec2 cell = graph.CellOf(_targetNodes[i]);
                const std::uint64_t word =
                    next[column(cell.x) + static_cast<std::size_t>(cell.y / 64)];
                if (((word >> (cell.y % 64)) & 1u) != 0) {
                    _targetLayers[i] = layer;
                    --remaining;
                }
            }
        }
    }
    return layer;
}

glm::ivec2 GridSearch::StepBack(const HexGridGraph& graph, const glm::ivec2& cell,
                                int layer) const {
    const int c = cell.y + (cell.x & 1);
    // The six neighbours in the order p0..p5 as (column offset, row).
    const int dx[HexGridGraph::NEIGHBOUR_COUNT] = {-1, 0, 1, -1, 1, 0};
    const int rows[HexGridGraph::NEIGHBOUR_COUNT] = {c - 1, cell.y - 1, c - 1, c, c, cell.y + 1};
    const std::uint64_t* bits = &_layers[static_cast<std::size_t>(layer) * _stride];
    const int words = graph.WordsPerColumn();
    const int height = graph.Height();
    unsigned mask = 0;
    for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
        // Rows off the grid read as empty; the padding columns already are.
        const int y = rows[k];
        const bool onGrid = y >= 0 && y < height;
        const int row = onGrid ? y : 0;
        const std::uint64_t word =
            bits[static_cast<std::size_t>((cell.x + dx[k] + 1) * words + row / 64)];
        mask |= (onGrid ? static_cast<unsigned>((word >> (row % 64)) & 1u) : 0u) << k;
    }
    // Every node of layer k + 1 has a neighbour in layer k; the first in order wins.
    if (mask == 0) {
        return cell;  // cannot happen; stay put rather than read past the tables
    }
    const int k = std::countr_zero(mask);
    return {cell.x + dx[k], rows[k]};
}

bool GridSearch::FindPaths(const HexGridGraph& graph, const glm::vec3& start,
                           std::span<const glm::vec3> targets,
                           std::vector<std::vector<glm::vec3>>& paths) {
    paths.clear();
    const int startNode = graph.NearestNode(start);
    if (startNode == HexGridGraph::NO_NODE || !graph.IsWalkable(startNode)) {
        return false;
    }
    _targetNodes.clear();
    for (const glm::vec3& target : targets) {
        _targetNodes.push_back(graph.NearestNode(target));
    }
    _targetLayers.resize(_targetNodes.size());
    ExpandLayers(graph, startNode);
    const auto count = static_cast<std::size_t>(graph.NodeCount());
    if (_tracedStamp.size() != count) {
        _tracedStamp.assign(count, 0);
        _tracedBy.assign(count, 0);
        _traceStamp = 0;
    }
    if (++_traceStamp == 0) {
        std::fill(_tracedStamp.begin(), _tracedStamp.end(), 0u);
        _traceStamp = 1;
    }

    paths.resize(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        std::vector<glm::vec3>& points = paths[i];
        points.clear();
        const int distance = _targetLayers[i];
        if (distance == UNREACHED) {
            continue;
        }
        points.resize(static_cast<std::size_t>(distance) + 1);
        // Walk back towards the start. Routes that meet share the rest of the way, because the
        // step back depends on the node alone: copy it from the route traced there first.
        int node = _targetNodes[i];
        glm::ivec2 cell = graph.CellOf(node);
        for (int layer = distance;; --layer) {
            const auto index = static_cast<std::size_t>(node);
            if (_tracedStamp[index] == _traceStamp) {
                const std::vector<glm::vec3>& earlier = paths[_tracedBy[index]];
                std::copy(earlier.begin(), earlier.begin() + layer + 1, points.begin());
                break;
            }
            _tracedStamp[index] = _traceStamp;
            _tracedBy[index] = i;
            points[static_cast<std::size_t>(layer)] = graph.NodePosition(node);
            if (layer == 0) {
                break;
            }
            cell = StepBack(graph, cell, layer - 1);
            node = cell.x + cell.y * graph.Width();
        }
    }
    return true;
}

void GridSearch::Prepare(const HexGridGraph& graph) {
    const auto count = static_cast<std::size_t>(graph.NodeCount());
    if (_visited.size() != count) {
        _visited.assign(count, 0);
        _parent.assign(count, HexGridGraph::NO_NODE);
        _steps.assign(count, 0);
        _queue.assign(count, HexGridGraph::NO_NODE);
        _stamp = 0;
    }
}

void GridSearch::BeginSearch(const HexGridGraph& graph, int startNode, int goalNode, int bound) {
    if (++_stamp == 0) {
        // After four billion searches the stamps wrap: start them over from a clean slate.
        std::fill(_visited.begin(), _visited.end(), 0u);
        _stamp = 1;
    }
    _bound = bound;
    _leftOut = false;
    if (bound != UNBOUNDED) {
        _goalAxial = AxialOf(graph.CellOf(goalNode));
    }
    _head = 0;
    _tail = 1;
    _queue[0] = startNode;
    _visited[static_cast<std::size_t>(startNode)] = _stamp;
    _parent[static_cast<std::size_t>(startNode)] = HexGridGraph::NO_NODE;
    _steps[static_cast<std::size_t>(startNode)] = 0;
}

bool GridSearch::ExpandNext(const HexGridGraph& graph) {
    if (_head >= _tail) {
        return false;
    }
    const int node = _queue[_head++];
    const int* neighbours = graph.Neighbours(node);
    const int steps = _steps[static_cast<std::size_t>(node)] + 1;
    // What the bound allows a neighbour at hexagonal distance d from the goal: d <= spare.
    const int spare = _bound - steps;
    const glm::ivec2 axial = _bound != UNBOUNDED ? AxialOf(graph.CellOf(node)) : glm::ivec2(0);
    for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
        const int next = neighbours[k];
        if (next == HexGridGraph::NO_NODE || Visited(next) || !graph.IsWalkable(next)) {
            continue;
        }
        if (_bound != UNBOUNDED &&
            HexDistance({axial.x + AXIAL_STEP_Q[k], axial.y + AXIAL_STEP_R[k]}, _goalAxial) >
                spare) {
            _leftOut = true;
            continue;
        }
        _visited[static_cast<std::size_t>(next)] = _stamp;
        _parent[static_cast<std::size_t>(next)] = node;
        _steps[static_cast<std::size_t>(next)] = steps;
        _queue[_tail++] = next;
    }
    return true;
}

void GridSearch::TraceBack(int node, std::vector<int>& route) const {
    route.clear();
    for (int at = node; at != HexGridGraph::NO_NODE; at = _parent[static_cast<std::size_t>(at)]) {
        route.push_back(at);
    }
    std::reverse(route.begin(), route.end());
}

void GridSearch::OpenRoute(const HexGridGraph& graph, int startNode, const glm::ivec2& from,
                           const glm::ivec2& to, std::vector<int>& route) {
    // A node's place in the whole search's queue follows the neighbour numbers of its route
    // from the start, compared from the first step on, so the route that search traces back is
    // the shortest one whose numbers come first. With the region open, each step that brings
    // the goal one nearer stays on a shortest route: take the first such, in order p0..p5.
    route.clear();
    int node = startNode;
    glm::ivec2 at = from;
    route.push_back(node);
    for (int left = HexDistance(from, to); left > 0; --left) {
        for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
            const glm::ivec2 next(at.x + AXIAL_STEP_Q[k], at.y + AXIAL_STEP_R[k]);
            if (HexDistance(next, to) < left) {
                at = next;
                node = graph.Neighbour(node, k);
                break;
            }
        }
        route.push_back(node);
    }
}

bool GridSearch::FindRoute(const HexGridGraph& graph, int startNode, int goalNode,
                           const glm::vec3& goalPosition, std::vector<int>& route) {
    route.clear();
    if (startNode < 0 || startNode >= graph.NodeCount() || !graph.IsWalkable(startNode)) {
        return false;
    }
    Prepare(graph);
    const bool goalOnGraph = goalNode >= 0 && goalNode < graph.NodeCount();
    if (goalOnGraph && graph.IsWalkable(goalNode)) {
        const glm::ivec2 from = AxialOf(graph.CellOf(startNode));
        const glm::ivec2 to = AxialOf(graph.CellOf(goalNode));
        if (graph.RegionSums().IsOpenBetween(from, to)) {
            OpenRoute(graph, startNode, from, to, route);
            return true;
        }
        // The first bound is the distance on an open board; each failed search widens the
        // margin over it (1, 2, 4, ...), so a detour of any length costs a few searches.
        const int straight = HexDistance(from, to);
        for (int margin = 0;; margin = margin == 0 ? 1 : 2 * margin) {
            BeginSearch(graph, startNode, goalNode, straight + margin);
            while (!Visited(goalNode) && ExpandNext(graph)) {
            }
            if (Visited(goalNode)) {
                TraceBack(goalNode, route);
                return true;
            }
            if (!_leftOut) {
                break;  // that was the whole search: the goal lies in another region
            }
        }
    } else {
        BeginSearch(graph, startNode, goalNode, UNBOUNDED);
        while (ExpandNext(graph)) {
        }
    }
    // The goal cannot be reached, and the last pass reached everything it could, in the order
    // of the whole search. The earliest reached wins a tie, which keeps the choice stable.
    int best = startNode;
    float bestDistance = -1.0f;
    for (std::size_t i = 0; i < _tail; ++i) {
        const int node = _queue[i];
        const glm::vec3 offset = graph.NodePosition(node) - goalPosition;
        const float distance = offset.x * offset.x + offset.z * offset.z;
        if (bestDistance < 0.0f || distance < bestDistance) {
            best = node;
            bestDistance = distance;
        }
    }
    TraceBack(best, route);
    return false;
}

}  // namespace Pathfinding
