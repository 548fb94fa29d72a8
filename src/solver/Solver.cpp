/*
 * Turns vertex cuts of the board graph into shot orders and plays them in simulated matches to
 * find a short winning plan. Solve first asks for the minimum cut, then times each candidate cut
 * with Prepare, drops those far too late and plays the rest from smallest to largest. A winning
 * match supplies the plan. Without a win, the timings of the known cuts and the search counters
 * decide the reason, which is then put into a name, a sentence and JSON.
 */
#include "solver/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/StableSort.h"
#include "game/board/IngameRule.h"
#include "game/board/TilePattern.h"
#include "solver/BoardGraph.h"

namespace Solver {

namespace {

using Project::IngameRule;

// The earliest the gun can fire its `index`th shot after the first (0-based): the cool time
// between shots, the reload after every sixth.
double EarliestShotTime(int index) {
    // Integer division counts the reloads already behind this shot, and each reload replaces one
    // cool time rather than adding to it. With six bullets, index 5 is five cool times, and index
    // 6 is five cool times plus one reload.
    const int perMagazine = IngameRule::BULLET_MAX_NUMBER;
    return index * static_cast<double>(IngameRule::TOUCH_COOL_TIME) +
           (index / perMagazine) *
               static_cast<double>(IngameRule::RELOAD_TIME - IngameRule::TOUCH_COOL_TIME);
}

// The soonest an enemy could step onto a node: it marks a tile when it sets out toward it from
// the node before.
double EarliestArrival(int distanceFromStart) {
    // Distances 0 and 1 both give 0 s, since a neighbour of a start can be marked at once;
    // distance 5 gives four steps at ENEMY_SPEED.
    return std::max(0, distanceFromStart - 1) / static_cast<double>(IngameRule::ENEMY_SPEED);
}

struct Candidate {
    std::vector<int> order;  // the cut's nodes in the order enemies could reach them
    // The smallest margin over all shots between the arrival at a tile and the shot there;
    // negative when at least one shot comes too late even at full speed.
    double slack = 0.0;
    double firstArrival = 0.0;  // the soonest an enemy could step onto any of its tiles
};

Candidate Prepare(const std::vector<int>& cut, const std::vector<int>& fromStarts,
                  const std::vector<int>& toGoals) {
    Candidate candidate{cut, 0.0};
    Engine::StableSort(candidate.order, [&](int a, int b) {
        const int da = fromStarts[static_cast<std::size_t>(a)];
        const int db = fromStarts[static_cast<std::size_t>(b)];
        if (da != db) {
            return da < db;
        }
        // Among tiles reached equally soon, the one farther from the goals is shot first.
        return toGoals[static_cast<std::size_t>(a)] > toGoals[static_cast<std::size_t>(b)];
    });
    candidate.slack = std::numeric_limits<double>::infinity();
    candidate.firstArrival = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < candidate.order.size(); ++i) {
        const int distance = fromStarts[static_cast<std::size_t>(candidate.order[i])];
        // The shot at position i is paired with the tile at position i, so the order matters:
        // arrivals at 1 s and 2 s against shots at 0 s and 1.5 s leave margins of 1 and 0.5, and
        // the slack is 0.5.
        candidate.slack = std::min(
            candidate.slack, EarliestArrival(distance) - EarliestShotTime(static_cast<int>(i)));
        candidate.firstArrival = std::min(candidate.firstArrival, EarliestArrival(distance));
    }
    return candidate;
}

// What the search can say about a board it found no plan for. Every cut too slow is the
// strongest reason (no search could help), then the bound, then the plain fact.
NoPlanReason ReasonForNoPlan(const std::vector<Candidate>& known, int cutsPlayed, int largestCut,
                             int simulations, const SolveOptions& options) {
    NoPlanReason reason;
    // all_of is true for an empty list, so the empty check keeps a board without known cuts out of
    // TooSlow and makes known.front() valid. The limit is 0, not hopelessSlackSeconds, so cuts
    // that were played and lost can still count as too slow.
    const bool everyCutTooSlow =
        !known.empty() &&
        std::all_of(known.begin(), known.end(), [](const Candidate& c) { return c.slack < 0.0; });
    if (everyCutTooSlow) {
        reason.kind = NoPlanReason::Kind::TooSlow;
        std::size_t smallest = known.front().order.size();
        for (const Candidate& c : known) {
            smallest = std::min(smallest, c.order.size());
        }
        reason.cutTiles = static_cast<int>(smallest);
        reason.shotSeconds = EarliestShotTime(reason.cutTiles - 1);
        for (const Candidate& c : known) {
            if (c.order.size() == smallest) {
                reason.crossSeconds = std::max(reason.crossSeconds, c.firstArrival);
            }
        }
        return reason;
    }
    if (simulations >= options.maxSimulations) {
        reason.kind = NoPlanReason::Kind::SearchBound;
        reason.bound = options.maxSimulations;
        return reason;
    }
    reason.kind = NoPlanReason::Kind::EveryCutLost;
    reason.cutsPlayed = cutsPlayed;
    // With no cut played, this field carries the size limit of the cut search instead, and
    // NoPlanReasonText words its sentence to match.
    reason.largestCut = cutsPlayed > 0 ? largestCut : options.cuts.maxNodes;
    return reason;
}

// Seconds as the reason prints them: to a tenth, without a trailing ".0".
std::string Seconds(double seconds) {
    // Rounding comes before the whole-number test, so 1.96 prints as "2 s" and 1.54 as "1.5 s".
    const double tenths = std::round(seconds * 10.0) / 10.0;
    return tenths == std::floor(tenths) ? fmt::format("{:.0f} s", tenths)
                                        : fmt::format("{:.1f} s", tenths);
}

// A time of 0 makes every shot due from the start, so the order of the nodes and the match's own
// refusals set the pace.
ShotPlan PlanOf(const BoardGraph& graph, const std::vector<int>& order) {
    ShotPlan plan;
    for (const int node : order) {
        plan.push_back({graph.Point(node), 0.0});
    }
    return plan;
}

}  // namespace

SolveResult Solve(const Project::TilePattern& pattern, const SolveOptions& options) {
    SolveResult result;
    result.pattern = std::string(pattern.Name());
    const BoardGraph graph(pattern);
    const int bound = graph.MinCutSize(graph.EmptySet(), graph.NodeCount());
    // A size above the node count stands for no cut at all; lowerBound then stays empty and no
    // match is played.
    if (bound > graph.NodeCount()) {
        result.why = NoPlanReason{NoPlanReason::Kind::NoCut};
        return result;
    }
    result.lowerBound = bound;

    const std::vector<int> fromStarts = graph.DistancesFromStarts();
    const std::vector<int> toGoals = graph.DistancesToGoals();
    std::vector<Candidate> known;
    std::vector<Candidate> candidates;
    for (const std::vector<int>& cut : FindCandidateCuts(graph, options.cuts)) {
        Candidate candidate = Prepare(cut, fromStarts, toGoals);
        // Kept even when too slow to play, because the reason for having no plan looks at every
        // cut. The copy must come before the move below.
        known.push_back(candidate);
        // With the default of 2 s, a slack of -1.5 is still played and one of -2.5 is not.
        if (candidate.slack >= -options.hopelessSlackSeconds) {
            candidates.push_back(std::move(candidate));
        }
    }
    int cutsPlayed = 0;
    int largestCut = 0;
    // Fewest shots first; among equals, the ones with the most time to spare.
    Engine::StableSort(candidates, [](const auto& a, const auto& b) {
        if (a.order.size() != b.order.size()) {
            return a.order.size() < b.order.size();
        }
        return a.slack > b.slack;
    });

    // Plays one order and returns true only for a win; false also covers a spent budget or a
    // failed simulation, so the loop below checks those separately.
    auto tryOrder = [&](const std::vector<int>& order) {
        if (result.simulations >= options.maxSimulations) {
            return false;
        }
        ++result.simulations;
        if (!result.failure.empty()) {
            return false;
        }
        const SimulationResult played =
            SimulateMatch(pattern, PlanOf(graph, order), options.simulation);
        if (!played.failure.empty()) {
            result.failure = played.failure;
            return false;
        }
        // The stored plan is what the match fired, with its real times, and only a strictly
        // shorter one replaces it.
        if (played.won && (!result.wins || played.fired.size() < result.plan.size())) {
            result.wins = true;
            result.plan = played.fired;
        }
        return played.won;
    };

    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        // A plan with fewer shots than this cut has nodes cannot be beaten by it.
        if (result.wins && result.plan.size() <= candidate.order.size()) {
            // Cut sizes never shrink from here on, so the whole search can end: with a 5-shot plan
            // in hand, the first cut of 5 tiles stops it.
            break;
        }
        ++cutsPlayed;
        largestCut = std::max(largestCut, static_cast<int>(candidate.order.size()));
        if (tryOrder(candidate.order)) {
            continue;
        }
        if (static_cast<int>(candidate.order.size()) <= options.allOrdersUpTo) {
            std::vector<int> order = candidate.order;
            // next_permutation reaches every order only when it starts from the sorted one; a
            // 4-node cut has 24, of which the one already played is skipped.
            std::sort(order.begin(), order.end());
            do {
                if (order != candidate.order && tryOrder(order)) {
                    break;
                }
            } while (std::next_permutation(order.begin(), order.end()) &&
                     result.simulations < options.maxSimulations);
        }
        if (result.simulations >= options.maxSimulations || !result.failure.empty()) {
            break;
        }
    }
    // A failed simulation says nothing about the board, so no reason is given for it.
    if (!result.wins && result.failure.empty()) {
        result.why = ReasonForNoPlan(known, cutsPlayed, largestCut, result.simulations, options);
    }
    return result;
}

const char* NoPlanReasonName(NoPlanReason::Kind kind) {
    switch (kind) {
        case NoPlanReason::Kind::NoCut:
            return "noCut";
        case NoPlanReason::Kind::TooSlow:
            return "tooSlow";
        case NoPlanReason::Kind::SearchBound:
            return "searchBound";
        case NoPlanReason::Kind::EveryCutLost:
            return "everyCutLost";
    }
    return "unknown";
}

std::string NoPlanReasonText(const NoPlanReason& reason) {
    switch (reason.kind) {
        case NoPlanReason::Kind::NoCut:
            return "a start cell borders a goal: no shot can stand between them";
        case NoPlanReason::Kind::TooSlow:
            return fmt::format(
                "the smallest cut, {} tiles, needs {} of shots; the first enemy crosses every "
                "such cut after {}",
                reason.cutTiles, Seconds(reason.shotSeconds), Seconds(reason.crossSeconds));
        case NoPlanReason::Kind::SearchBound:
            return fmt::format("search bound reached: {} matches played, none won", reason.bound);
        case NoPlanReason::Kind::EveryCutLost:
            if (reason.cutsPlayed == 0) {
                return fmt::format("no cut of at most {} tiles was found", reason.largestCut);
            }
            return fmt::format("every cut tried ({}, of up to {} tiles) lost in the real match",
                               reason.cutsPlayed, reason.largestCut);
    }
    return "";
}

// Leaves out simulations and failure, so a caller must check failure itself: a failed run
// otherwise reads as a board with no win and no "why".
nlohmann::ordered_json SolveResultToJson(const SolveResult& result) {
    nlohmann::ordered_json json;
    json["pattern"] = result.pattern;
    json["lowerBound"] =
        result.lowerBound ? nlohmann::ordered_json(*result.lowerBound) : nlohmann::ordered_json();
    json["plan"] = PlanToJson(result.plan);
    json["wins"] = result.wins;
    if (result.why) {
        const NoPlanReason& why = *result.why;
        nlohmann::ordered_json reason;
        reason["reason"] = NoPlanReasonName(why.kind);
        reason["text"] = NoPlanReasonText(why);
        switch (why.kind) {
            case NoPlanReason::Kind::NoCut:
                break;
            case NoPlanReason::Kind::TooSlow:
                reason["cutTiles"] = why.cutTiles;
                reason["shotSeconds"] = std::round(why.shotSeconds * 1e6) / 1e6;
                reason["crossSeconds"] = std::round(why.crossSeconds * 1e6) / 1e6;
                break;
            case NoPlanReason::Kind::SearchBound:
                reason["bound"] = why.bound;
                break;
            case NoPlanReason::Kind::EveryCutLost:
                reason["cutsPlayed"] = why.cutsPlayed;
                reason["largestCut"] = why.largestCut;
                break;
        }
        json["why"] = std::move(reason);
    }
    return json;
}

}  // namespace Solver
