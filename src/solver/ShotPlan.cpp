#include "solver/ShotPlan.h"

namespace Solver {

nlohmann::ordered_json PlanToJson(const ShotPlan& plan) {
    nlohmann::ordered_json shots = nlohmann::ordered_json::array();
    for (const PlannedShot& shot : plan) {
        shots.push_back({{"tile", {shot.tile.x, shot.tile.y}}, {"time", shot.time}});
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
