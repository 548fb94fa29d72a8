#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/ShotPlan.h"
#include "solver/Solver.h"

namespace Project {
class TilePattern;
}

namespace Solver {

// What the solver measured on one board it wins: the figures the board select orders by.
struct BoardFigures {
    std::string pattern;
    // The winning plan's shots: the board's par.
    int par = 0;
    // The minimum vertex cut between the starts and the goals.
    int lowerBound = 0;
    // Game seconds from the plan's first shot to its last.
    double planSeconds = 0.0;
    // The least time any shot of the plan has to spare before the soonest an enemy could step
    // onto its tile (negative: the plan relies on the crowd not taking the shortest way).
    double windowSeconds = 0.0;
    ShotPlan plan;
};

// The figures of a won board; `result` must hold a winning plan for `pattern`.
BoardFigures FiguresOf(const Project::TilePattern& pattern, const SolveResult& result);

// Easiest first: fewer shots; then a par nearer the lower bound (the obvious cut works); then a
// wider window; then a shorter plan; the name last, so the order never depends on the input's.
bool IsEasier(const BoardFigures& a, const BoardFigures& b);
void OrderByDifficulty(std::vector<BoardFigures>& boards);

// {"boards": [{"number", "pattern", "par", "lowerBound", "planSeconds", "windowSeconds",
// "plan"}, ...] in the given order, numbered from 1; "noPlan": [{"pattern", "why"}, ...]}.
nlohmann::ordered_json CatalogueToJson(const std::vector<BoardFigures>& ordered,
                                       const std::vector<SolveResult>& noPlan);

}  // namespace Solver
