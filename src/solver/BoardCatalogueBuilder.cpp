/*
 * Turns solver results into a ranked board list and its JSON. FiguresOf condenses one won result,
 * OrderByDifficulty sorts such figures in place, and CatalogueToJson numbers them in the order
 * given, so sorting has to come first for the numbers to follow difficulty.
 */
#include "solver/BoardCatalogueBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "game/board/IngameRule.h"
#include "game/board/TilePattern.h"
#include "solver/BoardGraph.h"

namespace Solver {

namespace {

double Rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

BoardFigures FiguresOf(const Project::TilePattern& pattern, const SolveResult& result) {
    BoardFigures figures;
    figures.pattern = result.pattern;
    figures.par = static_cast<int>(result.plan.size());
    figures.lowerBound = result.lowerBound.value_or(0);
    figures.plan = result.plan;
    // front() and back() below need at least one shot; an empty plan leaves with par 0 and both
    // times 0.
    if (result.plan.empty()) {
        return figures;
    }
    figures.planSeconds = result.plan.back().time - result.plan.front().time;
    const BoardGraph graph(pattern);
    const std::vector<int> fromStarts = graph.DistancesFromStarts();
    figures.windowSeconds = std::numeric_limits<double>::infinity();
    for (const PlannedShot& shot : result.plan) {
        const int node = graph.NodeAt(shot.tile);
        if (node < 0) {
            continue;
        }
        // The step onto the tile itself is not counted: a tile 4 steps from a start gives 3. The
        // clamp keeps distances 0 and -1 from making the arrival negative.
        const int steps = std::max(0, fromStarts[static_cast<std::size_t>(node)] - 1);
        const double arrival = steps / static_cast<double>(Project::IngameRule::ENEMY_SPEED);
        figures.windowSeconds = std::min(figures.windowSeconds, arrival - shot.time);
    }
    // Still infinite when no shot's tile is an inside cell; JSON has no number for that.
    if (!std::isfinite(figures.windowSeconds)) {
        figures.windowSeconds = 0.0;
    }
    return figures;
}

bool IsEasier(const BoardFigures& a, const BoardFigures& b) {
    // The window is negated so the wider one sorts first: 2.5 and 1.0 compare as -2.5 and -1.0.
    // Rounding, unlike a tolerance, keeps ties transitive, which std::sort requires.
    const auto key = [](const BoardFigures& f) {
        return std::make_tuple(f.par, f.par - f.lowerBound, -Rounded(f.windowSeconds),
                               Rounded(f.planSeconds), f.pattern);
    };
    return key(a) < key(b);
}

void OrderByDifficulty(std::vector<BoardFigures>& boards) {
    std::sort(boards.begin(), boards.end(), IsEasier);
}

nlohmann::ordered_json CatalogueToJson(const std::vector<BoardFigures>& ordered,
                                       const std::vector<SolveResult>& noPlan) {
    nlohmann::ordered_json boards = nlohmann::ordered_json::array();
    int number = 0;
    for (const BoardFigures& figures : ordered) {
        nlohmann::ordered_json entry;
        entry["number"] = ++number;
        entry["pattern"] = figures.pattern;
        entry["par"] = figures.par;
        entry["lowerBound"] = figures.lowerBound;
        entry["planSeconds"] = Rounded(figures.planSeconds);
        entry["windowSeconds"] = Rounded(figures.windowSeconds);
        entry["plan"] = PlanToJson(figures.plan);
        boards.push_back(std::move(entry));
    }
    nlohmann::ordered_json without = nlohmann::ordered_json::array();
    for (const SolveResult& result : noPlan) {
        const nlohmann::ordered_json solved = SolveResultToJson(result);
        // The const operator[] must not be given a missing key, so contains() is asked first and
        // an absent reason becomes null.
        without.push_back(
            {{"pattern", result.pattern},
             {"why", solved.contains("why") ? solved["why"] : nlohmann::ordered_json()}});
    }
    nlohmann::ordered_json json;
    json["boards"] = std::move(boards);
    json["noPlan"] = std::move(without);
    return json;
}

}  // namespace Solver
