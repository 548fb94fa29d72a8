#include "solver/ShotPlan.h"

#include <cmath>

namespace Solver {

nlohmann::ordered_json PlanToJson(const ShotPlan& plan) {
    nlohmann::ordered_json shots = nlohmann::ordered_json::array();
    for (const PlannedShot& shot : plan) {
        // Game time sums frame steps (0.3 comes out as 0.29999999999999905); microseconds are
        // plenty for the player, who takes a planned time as the earliest moment to tap.
        const double time = std::round(shot.time * 1e6) / 1e6;
        shots.push_back({{"tile", {shot.tile.x, shot.tile.y}}, {"time", time}});
    }
    return shots;
}

bool PlanFromJson(const nlohmann::ordered_json& json, ShotPlan& plan) {
    if (!json.is_array()) {
        return false;
    }
    ShotPlan read;
    for (const auto& entry : json) {
        if (!entry.is_object() || !entry.contains("tile") || !entry.contains("time")) {
            return false;
        }
        const auto& tile = entry["tile"];
        const auto& time = entry["time"];
        if (!tile.is_array() || tile.size() != 2 || !tile[0].is_number_integer() ||
            !tile[1].is_number_integer() || !time.is_number() || !(time.get<double>() >= 0.0)) {
            return false;
        }
        read.push_back({{tile[0].get<int>(), tile[1].get<int>()}, time.get<double>()});
    }
    plan = std::move(read);
    return true;
}

}  // namespace Solver
