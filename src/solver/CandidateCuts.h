#pragma once

#include <cstddef>
#include <vector>

#include "solver/BoardGraph.h"

namespace Solver {

struct CandidateCutLimits {
    // Cuts are enumerated up to the minimum cut plus this many nodes.
    int extraNodes = 2;
    // Partial cuts the enumeration may look at before it stops.
    std::size_t enumerationBudget = 20000;
    // Cuts larger than this are not kept (the layers of a wide board).
    int maxNodes = 40;
};

// Minimal separators of the starts from the goals to try, fewest nodes first (each one sorted by
// node): every minimal cut up to the size limit that a budgeted branching over shortest paths
// finds, the two extreme minimum cuts, and the rings of equal distance from the starts and from
// the goals, each shrunk until no node can be spared.
std::vector<std::vector<int>> FindCandidateCuts(const BoardGraph& graph,
                                                const CandidateCutLimits& limits);

// Drops nodes of a separator, one at a time in the given order, while it still separates.
std::vector<int> ShrinkToMinimal(const BoardGraph& graph, std::vector<int> cut);

}  // namespace Solver
