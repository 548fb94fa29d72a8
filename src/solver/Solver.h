#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "solver/CandidateCuts.h"
#include "solver/MatchSimulation.h"
#include "solver/ShotPlan.h"

namespace Project {
class TilePattern;
}

namespace Solver {

struct SolveOptions {
    SimulationOptions simulation;
    CandidateCutLimits cuts;
    // Matches the search may play before it gives up.
    int maxSimulations = 400;
    // Cuts of up to this many nodes are also tried in every order of their shots.
    int allOrdersUpTo = 4;
    // A cut whose shots cannot, even at the fastest, come before the enemies could reach its
    // tiles by more than this is not played.
    double hopelessSlackSeconds = 2.0;
};

struct SolveResult {
    std::string pattern;
    // The minimum vertex cut between the start cells and the goals; none when a start cell
    // touches a goal.
    std::optional<int> lowerBound;
    // The winning plan with the fewest shots found; empty when none was found.
    ShotPlan plan;
    bool wins = false;
    int simulations = 0;
    // Not empty when the real match could not be played at all; nothing else is then known.
    std::string failure;
};

// Finds the fewest shots that win `pattern` in the real game: candidate cuts, fewest tiles
// first, each played in the real match (the order in which enemies could reach the tiles
// first, then, for small cuts, every other order), the shots fired as early as the gun allows.
SolveResult Solve(const Project::TilePattern& pattern, const SolveOptions& options);

// {"pattern", "lowerBound", "plan", "wins"}
nlohmann::ordered_json SolveResultToJson(const SolveResult& result);

}  // namespace Solver
