/*
 * Collects sets of tiles that cut the starts off from the goals. FindCandidateCuts feeds one
 * shared set from three sources: the two extreme minimum cuts, a budgeted branching search, and
 * rings of equal distance. Each source sorts a cut by node before inserting it, which is what lets
 * the set recognise the same cut found twice.
 */
#include "solver/CandidateCuts.h"
#include "engine/StableSort.h"

#include <algorithm>
#include <set>

namespace Solver {

namespace {

BoardGraph::NodeSet ToSet(const BoardGraph& graph, const std::vector<int>& nodes) {
    BoardGraph::NodeSet set = graph.EmptySet();
    for (const int node : nodes) {
        set[static_cast<std::size_t>(node)] = 1;
    }
    return set;
}

// Branches on the nodes of a shortest remaining path (every cut holds one of them), pruned by
// the max-flow bound of what is left.
class CutEnumeration {
public:
    CutEnumeration(const BoardGraph& graph, int maxSize, std::size_t budget,
                   std::set<std::vector<int>>& found)
        : _graph(graph), _maxSize(maxSize), _budget(budget), _found(found) {}

    void Run() {
        std::vector<int> chosen;
        BoardGraph::NodeSet removed = _graph.EmptySet();
        Visit(chosen, removed);
    }

private:
    // `chosen` and `removed` describe the same partial cut and must change together; each branch
    // undoes its own node before the next one starts.
    void Visit(std::vector<int>& chosen, BoardGraph::NodeSet& removed) {
        if (_visited.size() >= _budget) {
            return;
        }
        // Sorted, so that picking 3 then 7 and 7 then 3 count as one partial cut, explored once
        // and charged once to the budget.
        std::vector<int> key = chosen;
        std::sort(key.begin(), key.end());
        if (!_visited.insert(key).second) {
            return;
        }
        const std::vector<int> path = _graph.ShortestPath(removed);
        if (path.empty()) {
            // A node picked early can become needless once later ones are in. Such a set is
            // dropped, and adding more nodes to it could not make it minimal either.
            if (ShrinkToMinimal(_graph, key).size() == key.size()) {
                _found.insert(key);
            }
            return;
        }
        const int left = _maxSize - static_cast<int>(chosen.size());
        // With _maxSize 5 and 3 nodes chosen, 2 are left; MinCutSize then answers 3 if 2 cannot
        // finish the cut, and the branch ends.
        if (left <= 0 || _graph.MinCutSize(removed, left) > left) {
            return;
        }
        for (const int node : path) {
            if (_graph.IsStart(node)) {
                continue;
            }
            chosen.push_back(node);
            removed[static_cast<std::size_t>(node)] = 1;
            Visit(chosen, removed);
            removed[static_cast<std::size_t>(node)] = 0;
            chosen.pop_back();
        }
    }

    const BoardGraph& _graph;
    int _maxSize;
    std::size_t _budget;
    std::set<std::vector<int>>& _found;
    std::set<std::vector<int>> _visited;
};

// The nodes at exactly `distance`, when every walk to the goals crosses them.
void AddLayer(const BoardGraph& graph, const std::vector<int>& distances, int distance,
              bool fromStarts, std::set<std::vector<int>>& found, int maxNodes) {
    std::vector<int> layer;
    for (int node = 0; node < graph.NodeCount(); ++node) {
        if (distances[static_cast<std::size_t>(node)] == distance && !graph.IsStart(node)) {
            layer.push_back(node);
        }
    }
    // A ring can leak, for instance where start nodes were left out of it, so it is tested before
    // shrinking.
    if (layer.empty() || !graph.Separates(ToSet(graph, layer))) {
        return;
    }
    // Shrink from the far end first, so the ring keeps the nodes the enemies meet last.
    std::sort(layer.begin(), layer.end(), [&](int a, int b) { return fromStarts ? a > b : a < b; });
    std::vector<int> cut = ShrinkToMinimal(graph, layer);
    std::sort(cut.begin(), cut.end());
    // The size is checked after shrinking, so a wide ring that shrinks to maxNodes or fewer still
    // counts.
    if (static_cast<int>(cut.size()) <= maxNodes) {
        found.insert(cut);
    }
}

}  // namespace

// Puts each node back and removes it again only if that opens a walk. For {4, 9, 12} where 9 is
// needless, the result is {4, 12}. One pass is enough: a node needed while more nodes were removed
// is still needed with fewer removed. The input order matters, as earlier nodes are the first to
// be spared.
std::vector<int> ShrinkToMinimal(const BoardGraph& graph, std::vector<int> cut) {
    BoardGraph::NodeSet removed = ToSet(graph, cut);
    std::vector<int> kept;
    for (const int node : cut) {
        removed[static_cast<std::size_t>(node)] = 0;
        if (!graph.Separates(removed)) {
            removed[static_cast<std::size_t>(node)] = 1;
            kept.push_back(node);
        }
    }
    return kept;
}

std::vector<std::vector<int>> FindCandidateCuts(const BoardGraph& graph,
                                                const CandidateCutLimits& limits) {
    std::set<std::vector<int>> found;
    const BoardGraph::NodeSet none = graph.EmptySet();
    const int lowerBound = graph.MinCutSize(none, graph.NodeCount());
    if (lowerBound > graph.NodeCount()) {
        return {};  // a start cell touches a goal: nothing separates them
    }
    for (const bool nearStarts : {true, false}) {
        std::vector<int> cut = graph.MinCut(none, lowerBound, nearStarts);
        std::sort(cut.begin(), cut.end());
        if (!cut.empty()) {
            found.insert(cut);
        }
    }
    // A minimum cut of 3 with the default limits searches up to 5 nodes; near maxNodes the cap
    // takes over.
    CutEnumeration(graph, std::min(lowerBound + limits.extraNodes, limits.maxNodes),
                   limits.enumerationBudget, found)
        .Run();
    const std::vector<int> fromStarts = graph.DistancesFromStarts();
    const std::vector<int> toGoals = graph.DistancesToGoals();
    const int far = graph.NodeCount();
    // No fewest-steps walk visits a node twice, so no distance exceeds the node count, even toward
    // the goals, where counting begins at 1.
    for (int distance = 1; distance <= far; ++distance) {
        AddLayer(graph, fromStarts, distance, true, found, limits.maxNodes);
        AddLayer(graph, toGoals, distance, false, found, limits.maxNodes);
    }
    std::vector<std::vector<int>> cuts(found.begin(), found.end());
    // Only sizes are compared, so the order among equal sizes rests on a stable sort and on the
    // set's lexicographic order.
    Engine::StableSort(cuts, [](const auto& a, const auto& b) { return a.size() < b.size(); });
    return cuts;
}

}  // namespace Solver
