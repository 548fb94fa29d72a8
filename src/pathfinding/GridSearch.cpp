#include "pathfinding/GridSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "pathfinding/HexAxial.h"
#include "pathfinding/HexCells.h"

namespace Pathfinding {

namespace {

constexpr int UNREACHED = -1;
// The rows of a block of columns that holds no node of the layer; widened by a row they stay
// empty.
constexpr int NO_LOWEST_ROW = std::numeric_limits<int>::max() / 2;
constexpr int NO_HIGHEST_ROW = -NO_LOWEST_ROW;

// One layer's expansion: the frontier's plane is read and the nodes first reached are added to
// the next layer's plane. The three planes together hold every node reached so far. Columns carry
// one empty padding column on either side, so column x starts at word (x + 1) * words of every
// plane; `open` has no padding.
struct LayerStep {
    const std::uint64_t* frontier;  // layer k
    std::uint64_t* next;            // layer k + 1, which also holds k - 2, k - 5...
    const std::uint64_t* previous;  // layer k - 1
    const std::uint64_t* open;
    int words;
    int firstColumn;  // the columns and words of a column the frontier can reach
    int lastColumn;
    int firstWord;
    int lastWord;
};

// (x, y) is next to (x, y +- 1), and in the columns beside it to rows y - 1 and y for an even x,
// y and y + 1 for an odd x: a node beside it in row r reaches rows r and r + 1 of an even column,
// r and r - 1 of an odd one. A plane also holds the nodes three, six... layers back; their
// neighbours are all reached already, so they add nothing. Each Expand returns non-zero when it
// reached nodes; it is inlined into the loop over the columns, whose cost it is.

// One word of each column: a board of up to 64 rows, or a layer whose reach lies within one word
// of the columns (STRIDED), as no row beyond it holds a node then.
template <bool STRIDED>
struct OneWordColumns {
    using Reached = std::uint64_t;
    static bool Any(std::uint64_t reached) { return reached != 0; }

    template <bool ODD>
    [[gnu::always_inline]] static std::uint64_t Expand(const LayerStep& step, int x) {
        const auto words = static_cast<std::size_t>(STRIDED ? step.words : 1);
        const std::size_t at = static_cast<std::size_t>(x + 1) * words +
                               (STRIDED ? static_cast<std::size_t>(step.firstWord) : 0);
        const std::uint64_t here = step.frontier[at];
        const std::uint64_t side = step.frontier[at - words] | step.frontier[at + words];
        const std::uint64_t spread =
            ODD ? (here << 1) | ((here | side) >> 1) : (here >> 1) | ((here | side) << 1);
        const std::uint64_t old = step.next[at];
        const std::uint64_t reached =
            (spread | side) & step.open[at - words] & ~(here | old | step.previous[at]);
        step.next[at] = old | reached;
        return reached;
    }
};

// Up to 128 rows: a column is a pair of words, shifted as a whole: the bit that leaves one word
// enters the other.
using WordPair = std::uint64_t __attribute__((vector_size(16)));

inline WordPair LoadPair(const std::uint64_t* words) {
    WordPair pair;
    std::memcpy(&pair, words, sizeof(pair));
    return pair;
}

inline void StorePair(std::uint64_t* words, WordPair pair) {
    std::memcpy(words, &pair, sizeof(pair));
}

inline WordPair PairRowsUp(WordPair pair) {
    const WordPair zero{0, 0};
    return (pair << 1) | (__builtin_shufflevector(zero, pair, 0, 2) >> 63);
}

inline WordPair PairRowsDown(WordPair pair) {
    const WordPair zero{0, 0};
    return (pair >> 1) | (__builtin_shufflevector(pair, zero, 1, 2) << 63);
}

struct TwoWordColumns {
    using Reached = WordPair;
    static bool Any(WordPair reached) { return (reached[0] | reached[1]) != 0; }

    template <bool ODD>
    [[gnu::always_inline]] static WordPair Expand(const LayerStep& step, int x) {
        const auto at = static_cast<std::size_t>(2 * (x + 1));
        const WordPair here = LoadPair(step.frontier + at);
        const WordPair side = LoadPair(step.frontier + at - 2) | LoadPair(step.frontier + at + 2);
        const WordPair both = here | side;
        const WordPair spread =
            ODD ? PairRowsUp(here) | PairRowsDown(both) : PairRowsDown(here) | PairRowsUp(both);
        const WordPair old = LoadPair(step.next + at);
        const WordPair reached = (spread | side) & LoadPair(step.open + at - 2) &
                                 ~(here | old | LoadPair(step.previous + at));
        StorePair(step.next + at, old | reached);
        return reached;
    }
};

// More than 128 rows: the words of a column in turn, from the lowest the layer can reach to the
// highest, each taking the bits that cross over from the words below and above it. The words
// beyond that range hold no node of the layer, and what the plane holds there from older layers
// reaches only nodes reached already, so zeros stand in for them. Returns the rows reached.
struct ReachedRows {
    int lowest = NO_LOWEST_ROW;
    int highest = NO_HIGHEST_ROW;
    ReachedRows& operator|=(const ReachedRows& other) {
        lowest = std::min(lowest, other.lowest);
        highest = std::max(highest, other.highest);
        return *this;
    }
};

struct ManyWordColumns {
    using Reached = ReachedRows;
    static bool Any(const ReachedRows& reached) { return reached.lowest <= reached.highest; }

    template <bool ODD>
    [[gnu::always_inline]] static ReachedRows Expand(const LayerStep& step, int x) {
        const auto words = static_cast<std::size_t>(step.words);
        const std::size_t at = static_cast<std::size_t>(x + 1) * words;
        const std::uint64_t* here = step.frontier + at;
        const std::uint64_t* left = here - words;
        const std::uint64_t* right = here + words;
        const std::uint64_t* open = step.open + at - words;
        std::uint64_t* next = step.next + at;
        const std::uint64_t* previous = step.previous + at;
        const auto last = static_cast<std::size_t>(step.lastWord);
        auto w = static_cast<std::size_t>(step.firstWord);
        std::uint64_t hereBelow = 0;
        std::uint64_t bothBelow = 0;
        std::uint64_t hereWord = here[w];
        std::uint64_t sideWord = left[w] | right[w];
        ReachedRows rows;
        for (;; ++w) {
            const bool top = w == last;
            const std::uint64_t hereAbove = top ? 0 : here[w + 1];
            const std::uint64_t sideAbove = top ? 0 : left[w + 1] | right[w + 1];
            const std::uint64_t bothWord = hereWord | sideWord;
            const std::uint64_t bothAbove = hereAbove | sideAbove;
            const std::uint64_t spread =
                ODD ? (hereWord << 1) | (hereBelow >> 63) | (bothWord >> 1) | (bothAbove << 63)
                    : (hereWord >> 1) | (hereAbove << 63) | (bothWord << 1) | (bothBelow >> 63);
            const std::uint64_t old = next[w];
            const std::uint64_t reached =
                (spread | sideWord) & open[w] & ~(hereWord | old | previous[w]);
            next[w] = old | reached;
            if (reached != 0) {
                const int base = static_cast<int>(w) * 64;
                rows.lowest = std::min(rows.lowest, base + std::countr_zero(reached));
                rows.highest = base + 63 - std::countl_zero(reached);
            }
            if (top) {
                return rows;
            }
            hereBelow = hereWord;
            bothBelow = bothWord;
            hereWord = hereAbove;
            sideWord = sideAbove;
        }
    }
};

// Even and odd columns alternate, so they go in pairs and neither needs a test of its parity.
template <typename Columns>
typename Columns::Reached ExpandColumnsReaching(const LayerStep& layer) {
    // A copy of our own, which the stores into the planes cannot change, so its fields stay in
    // registers.
    const LayerStep step = layer;
    typename Columns::Reached any{};
    int x = step.firstColumn;
    if (x <= step.lastColumn && (x & 1) != 0) {
        any |= Columns::template Expand<true>(step, x);
        ++x;
    }
    for (; x + 1 <= step.lastColumn; x += 2) {
        any |= Columns::template Expand<false>(step, x);
        any |= Columns::template Expand<true>(step, x + 1);
    }
    if (x <= step.lastColumn) {
        any |= Columns::template Expand<false>(step, x);
    }
    return any;
}

template <typename Columns>
bool ExpandColumns(const LayerStep& layer) {
    return Columns::Any(ExpandColumnsReaching<Columns>(layer));
}

// Past 128 rows a layer holds few rows of each column. The columns go in blocks of
// TALL_BLOCK_COLUMNS, each block keeping the lowest and highest row the layer reached in it, and
// a block expands only the words that the rows of the layer in it and in the blocks beside it,
// widened by one row, can reach; a block with no such rows is skipped.
constexpr int TALL_BLOCK_COLUMNS = 16;

// `rows` and `nextRows` hold a block's lowest and highest rows (block b at 2 * (b + 1)); the next
// layer's start empty. Returns whether the layer reached any node.
bool ExpandTallColumns(const LayerStep& layer, const int* rows, int* nextRows, int height) {
    const int firstBlock = layer.firstColumn / TALL_BLOCK_COLUMNS;
    const int lastBlock = layer.lastColumn / TALL_BLOCK_COLUMNS;
    bool any = false;
    for (int b = firstBlock; b <= lastBlock; ++b) {
        const int* around = rows + 2 * b;  // blocks b - 1, b and b + 1
        const int low = std::max(std::min({around[0], around[2], around[4]}) - 1, 0);
        const int high = std::min(std::max({around[1], around[3], around[5]}) + 1, height - 1);
        if (low > high) {
            continue;
        }
        LayerStep block = layer;
        block.firstColumn = std::max(b * TALL_BLOCK_COLUMNS, layer.firstColumn);
        block.lastColumn =
            std::min(b * TALL_BLOCK_COLUMNS + TALL_BLOCK_COLUMNS - 1, layer.lastColumn);
        block.firstWord = low / 64;
        block.lastWord = high / 64;
        ReachedRows reached;
        if (block.firstWord == block.lastWord) {
            const std::uint64_t bits = ExpandColumnsReaching<OneWordColumns<true>>(block);
            if (bits != 0) {
                reached.lowest = block.firstWord * 64 + std::countr_zero(bits);
                reached.highest = block.firstWord * 64 + 63 - std::countl_zero(bits);
            }
        } else {
            reached = ExpandColumnsReaching<ManyWordColumns>(block);
        }
        if (ManyWordColumns::Any(reached)) {
            nextRows[2 * (b + 1)] = reached.lowest;
            nextRows[2 * (b + 1) + 1] = reached.highest;
            any = true;
        }
    }
    return any;
}

}  // namespace

int GridSearch::ExpandLayers(const HexGridGraph& graph, int startNode) {
    const int width = graph.Width();
    const int height = graph.Height();
    const int words = graph.WordsPerColumn();
    // Each plane keeps an empty column on either side, so the expansion needs no edge tests.
    _stride = static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(words);
    const auto column = [words](int x) { return static_cast<std::size_t>((x + 1) * words); };
    _planes.assign(PLANE_COUNT * _stride, 0);
    const auto wordOf = [&](const glm::ivec2& cell) {
        return column(cell.x) + static_cast<std::size_t>(cell.y / 64);
    };
    const auto bitOf = [](const glm::ivec2& cell) { return std::uint64_t{1} << (cell.y % 64); };
    const glm::ivec2 startCell = graph.CellOf(startNode);
    Plane(0)[wordOf(startCell)] = bitOf(startCell);

    // A step moves at most one column and one row, so a target lies at least as many layers out
    // as it is columns or rows away; no layer before the nearest of them needs to be looked at.
    const auto fewestSteps = [&](const glm::ivec2& cell) {
        return std::max(std::abs(cell.x - startCell.x), std::abs(cell.y - startCell.y));
    };
    _pendingTargets.clear();
    int nearestPending = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < _targetNodes.size(); ++i) {
        const int node = _targetNodes[i];
        const bool atStart = node == startNode;
        _targetLayers[i] = atStart ? 0 : UNREACHED;
        if (!atStart && graph.IsWalkable(node)) {
            const glm::ivec2 cell = graph.CellOf(node);
            _pendingTargets.push_back({wordOf(cell), bitOf(cell), i, fewestSteps(cell)});
            nearestPending = std::min(nearestPending, fewestSteps(cell));
        }
    }

    // Columns of more than two words keep the rows of each layer per block of columns, for the
    // layer and the next, and the columns that the blocks holding any of it span: the next
    // layer lies in those and the ones beside them.
    const bool tall = words > 2;
    const int blocks = (width + TALL_BLOCK_COLUMNS - 1) / TALL_BLOCK_COLUMNS;
    const auto rowsStride = static_cast<std::size_t>(2 * (blocks + 2));
    int* rows = nullptr;
    int* nextRows = nullptr;
    int firstHeld = startCell.x;
    int lastHeld = startCell.x;
    if (tall) {
        _blockRows.resize(2 * rowsStride);
        for (std::size_t i = 0; i < _blockRows.size(); i += 2) {
            _blockRows[i] = NO_LOWEST_ROW;
            _blockRows[i + 1] = NO_HIGHEST_ROW;
        }
        rows = &_blockRows[0];
        nextRows = &_blockRows[rowsStride];
        const int startBlock = startCell.x / TALL_BLOCK_COLUMNS;
        rows[2 * (startBlock + 1)] = startCell.y;
        rows[2 * (startBlock + 1) + 1] = startCell.y;
    }

    // A step moves at most one column and one row, so layer k + 1 lies within k + 1 columns and
    // rows of the start.
    int layer = 0;
    while (!_pendingTargets.empty()) {
        std::uint64_t* next = Plane(layer + 1);
        const LayerStep step{Plane(layer),
                             next,
                             Plane(layer + 2),
                             graph.OpenBits(),
                             words,
                             std::max(tall ? firstHeld - 1 : startCell.x - layer - 1, 0),
                             std::min(tall ? lastHeld + 1 : startCell.x + layer + 1, width - 1),
                             std::max(startCell.y - layer - 1, 0) / 64,
                             std::min(startCell.y + layer + 1, height - 1) / 64};
        if (tall) {
            if (!ExpandTallColumns(step, rows, nextRows, height)) {
                break;  // everything reachable has been reached
            }
            // The layer's rows are done with: that table starts empty again for the layer after
            // the next one.
            for (int b = firstHeld / TALL_BLOCK_COLUMNS; b <= lastHeld / TALL_BLOCK_COLUMNS; ++b) {
                rows[2 * (b + 1)] = NO_LOWEST_ROW;
                rows[2 * (b + 1) + 1] = NO_HIGHEST_ROW;
            }
            int firstBlock = step.firstColumn / TALL_BLOCK_COLUMNS;
            while (nextRows[2 * (firstBlock + 1)] == NO_LOWEST_ROW) {
                ++firstBlock;
            }
            int lastBlock = step.lastColumn / TALL_BLOCK_COLUMNS;
            while (nextRows[2 * (lastBlock + 1)] == NO_LOWEST_ROW) {
                --lastBlock;
            }
            firstHeld = std::max(firstBlock * TALL_BLOCK_COLUMNS, step.firstColumn);
            lastHeld =
                std::min(lastBlock * TALL_BLOCK_COLUMNS + TALL_BLOCK_COLUMNS - 1, step.lastColumn);
            std::swap(rows, nextRows);
        } else {
            bool (*expand)(const LayerStep&) = ExpandColumns<TwoWordColumns>;
            if (words == 1) {
                expand = ExpandColumns<OneWordColumns<false>>;
            } else if (step.firstWord == step.lastWord) {
                expand = ExpandColumns<OneWordColumns<true>>;
            }
            if (!expand(step)) {
                break;  // everything reachable has been reached
            }
        }
        ++layer;
        if (layer < nearestPending) {
            continue;
        }
        // A target not reached before that is in the plane now was reached by this layer: the
        // plane's older layers never held it.
        std::size_t kept = 0;
        nearestPending = std::numeric_limits<int>::max();
        for (const PendingTarget& pending : _pendingTargets) {
            if ((next[pending.word] & pending.bit) != 0) {
                _targetLayers[pending.target] = layer;
            } else {
                _pendingTargets[kept++] = pending;
                nearestPending = std::min(nearestPending, pending.fewestSteps);
            }
        }
        _pendingTargets.resize(kept);
    }
    return layer;
}

glm::ivec2 GridSearch::StepBack(const HexGridGraph& graph, const glm::ivec2& cell,
                                int layer) const {
    const std::array<glm::ivec2, HexCells::NEIGHBOUR_COUNT> next =
        HexCells::NeighbourCells(cell.x, cell.y);
    // Of the neighbours of a node in layer + 1, only those in `layer` itself share its plane.
    const std::uint64_t* bits = Plane(layer);
    const int words = graph.WordsPerColumn();
    const int height = graph.Height();
    unsigned mask = 0;
    for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
        // Rows off the grid read as empty; the padding columns already are.
        const int y = next[static_cast<std::size_t>(k)].y;
        const bool onGrid = y >= 0 && y < height;
        const int row = onGrid ? y : 0;
        const std::uint64_t word = bits[static_cast<std::size_t>(
            (next[static_cast<std::size_t>(k)].x + 1) * words + row / 64)];
        mask |= (onGrid ? static_cast<unsigned>((word >> (row % 64)) & 1u) : 0u) << k;
    }
    // Every node of layer k + 1 has a neighbour in layer k; the first in order wins.
    if (mask == 0) {
        return cell;  // cannot happen; stay put rather than read past the tables
    }
    return next[static_cast<std::size_t>(std::countr_zero(mask))];
}

bool GridSearch::FindPaths(const HexGridGraph& graph, const glm::vec3& start,
                           std::span<const glm::vec3> targets,
                           std::vector<std::vector<glm::vec3>>& paths) {
    const int startNode = graph.NearestNode(start);
    if (startNode == HexGridGraph::NO_NODE || !graph.IsWalkable(startNode)) {
        paths.clear();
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

    // The lists of an earlier search keep their room, so a caller that keeps `paths` from one
    // search to the next allocates nothing once they are long enough.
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
