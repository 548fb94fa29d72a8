/*
 * Searches for a winning shot plan by turning vertex cuts of the board graph into shot orders and
 * playing them as matches. Solve takes the size of the smallest cut as a lower bound, drops
 * candidate cuts that are far too slow and ranks the rest by size, then spare time. A cut is
 * played in its expected arrival order and, when that does not win and the cut is small, in its
 * other orders. The shared result carries the best plan, the match count and the failure text from
 * one attempt to the next, and these decide when the search ends.
 */
#include "solver/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/board/IngameRule.h"
#include "game/board/TilePattern.h"
#include "solver/BoardGraph.h"

namespace Solver {

namespace {

using Project::IngameRule;

// The earliest the gun can fire its `index`th shot after the first (0-based): the cool time
// between shots, the reload after every sixth.
double EarliestShotTime(int index) {
    // A reload takes the place of the cool time before its shot, hence the difference below: with
    // six to a magazine, index 6 costs five cool times and one reload.
    const int perMagazine = IngameRule::BULLET_MAX_NUMBER;
    return index * static_cast<double>(IngameRule::TOUCH_COOL_TIME) +
           (index / perMagazine) *
               static_cast<double>(IngameRule::RELOAD_TIME - IngameRule::TOUCH_COOL_TIME);
}

// The soonest an enemy could step onto a node: it marks a tile when it sets out toward it from
// the node before.
double EarliestArrival(int distanceFromStart) {
    // Distance 4 gives the time of three steps and distance 1 gives 0; the clamp keeps a start
    // node, at distance 0, from going negative.
    return std::max(0, distanceFromStart - 1) / static_cast<double>(IngameRule::ENEMY_SPEED);
}

struct Candidate {
    std::vector<int> order;  // the cut's nodes in the order enemies could reach them
    double slack = 0.0;
};

// Slack is the tightest margin over the cut: a node's earliest arrival less the earliest time of
// the shot at its place in the order. Arrivals at 1 and 2 against shots at 0 and 2.5 leave margins
// of 1 and -0.5, so the slack is -0.5.
Candidate Prepare(const std::vector<int>& cut, const std::vector<int>& fromStarts,
                  const std::vector<int>& toGoals) {
    Candidate candidate{cut, 0.0};
    std::stable_sort(candidate.order.begin(), candidate.order.end(), [&](int a, int b) {
        const int da = fromStarts[static_cast<std::size_t>(a)];
        const int db = fromStarts[static_cast<std::size_t>(b)];
        if (da != db) {
            return da < db;
        }
        // Of nodes reached equally early, the one farthest from the goals is shot first.
        return toGoals[static_cast<std::size_t>(a)] > toGoals[static_cast<std::size_t>(b)];
    });
    candidate.slack = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < candidate.order.size(); ++i) {
        const int distance = fromStarts[static_cast<std::size_t>(candidate.order[i])];
        candidate.slack = std::min(
            candidate.slack, EarliestArrival(distance) - EarliestShotTime(static_cast<int>(i)));
    }
    return candidate;
}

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
    if (bound > graph.NodeCount()) {
        return result;
    }
    result.lowerBound = bound;

    const std::vector<int> fromStarts = graph.DistancesFromStarts();
    const std::vector<int> toGoals = graph.DistancesToGoals();
    std::vector<Candidate> candidates;
    for (const std::vector<int>& cut : FindCandidateCuts(graph, options.cuts)) {
        Candidate candidate = Prepare(cut, fromStarts, toGoals);
        // With the default of 2.0 seconds, a slack of -1.5 is still played and one of -2.5 is
        // dropped.
        if (candidate.slack >= -options.hopelessSlackSeconds) {
            candidates.push_back(std::move(candidate));
        }
    }
    // Fewest shots first; among equals, the ones with the most time to spare.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (a.order.size() != b.order.size()) {
            return a.order.size() < b.order.size();
        }
        return a.slack > b.slack;
    });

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
        if (played.won && (!result.wins || played.fired.size() < result.plan.size())) {
            result.wins = true;
            // What is kept is the shots fired, which can be fewer than the order held.
            result.plan = played.fired;
        }
        return played.won;
    };

    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        // A plan with fewer shots than this cut has nodes cannot be beaten by it.
        if (result.wins && result.plan.size() <= candidate.order.size()) {
            // Later candidates are no smaller, so the search can end here.
            break;
        }
        if (tryOrder(candidate.order)) {
            continue;
        }
        if (static_cast<int>(candidate.order.size()) <= options.allOrdersUpTo) {
            std::vector<int> order = candidate.order;
            // next_permutation ends at the last order in sorted sequence, so only a sorted start
            // covers them all: 24 for four nodes.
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
    return result;
}

nlohmann::ordered_json SolveResultToJson(const SolveResult& result) {
    nlohmann::ordered_json json;
    json["pattern"] = result.pattern;
    json["lowerBound"] =
        result.lowerBound ? nlohmann::ordered_json(*result.lowerBound) : nlohmann::ordered_json();
    json["plan"] = PlanToJson(result.plan);
    json["wins"] = result.wins;
    return json;
}

}  // namespace Solver
