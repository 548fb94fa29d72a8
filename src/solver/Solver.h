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

// Why a board has no plan, as far as the search can tell.
struct NoPlanReason {
    enum class Kind {
        // A start cell borders a goal: no tile can stand between them.
        NoCut,
        // Every cut the search knows is crossed before the gun can fire its last shot.
        TooSlow,
        // The search played as many matches as it may and none won.
        SearchBound,
        // Every candidate cut was played, in the orders the search tries, and lost.
        EveryCutLost,
    };
    Kind kind = Kind::EveryCutLost;
    // TooSlow: the smallest cut's tiles, the seconds the gun needs from its first shot to its
    // last on them, and the latest time at which the first enemy reaches any cut of that size.
    int cutTiles = 0;
    double shotSeconds = 0.0;
    double crossSeconds = 0.0;
    // SearchBound: the matches the search may play. EveryCutLost: the cuts played and the
    // largest of them.
    int bound = 0;
    int cutsPlayed = 0;
    int largestCut = 0;
};

// "noCut", "tooSlow", "searchBound", "everyCutLost".
const char* NoPlanReasonName(NoPlanReason::Kind kind);
// One sentence a player can read, e.g. "the smallest cut, 6 tiles, needs 1.5 s of shots; the
// first enemy crosses every such cut after 0 s".
std::string NoPlanReasonText(const NoPlanReason& reason);

struct SolveResult {
    std::string pattern;
    // The minimum vertex cut between the start cells and the goals; none when a start cell
    // touches a goal.
    std::optional<int> lowerBound;
    // The winning plan with the fewest shots found; empty when none was found.
    ShotPlan plan;
    bool wins = false;
    int simulations = 0;
    // Set exactly when no plan was found (and the match could be played).
    std::optional<NoPlanReason> why;
    // Not empty when the real match could not be played at all; nothing else is then known.
    std::string failure;
};

// Finds the fewest shots that win `pattern` in the real game: candidate cuts, fewest tiles
// first, each played in the real match (the order in which enemies could reach the tiles
// first, then, for small cuts, every other order), the shots fired as early as the gun allows.
SolveResult Solve(const Project::TilePattern& pattern, const SolveOptions& options);

// {"pattern", "lowerBound", "plan", "wins"}, and "why" ({"reason", "text", and the figures of
// the reason}) when there is no plan.
nlohmann::ordered_json SolveResultToJson(const SolveResult& result);

}  // namespace Solver
