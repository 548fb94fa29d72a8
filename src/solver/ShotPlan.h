#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/TilePoint.h"

namespace Solver {

// One shot of a plan: the cell, and the game time after play started at which its tap goes
// out (the earliest; a tap the game refuses then is tried again on the following frames).
struct PlannedShot {
    Project::TilePoint tile;
    double time = 0.0;

    friend bool operator==(const PlannedShot&, const PlannedShot&) = default;
};

using ShotPlan = std::vector<PlannedShot>;

// Plans by the name of the board they were found on, e.g. "Pattern_17x17_Easy3".
using PlanBook = std::map<std::string, ShotPlan>;

// [{"tile": [x, y], "time": seconds}, ...]
nlohmann::ordered_json PlanToJson(const ShotPlan& plan);
// The reverse; false (and `plan` untouched) when the text does not have that shape.
bool PlanFromJson(const nlohmann::ordered_json& json, ShotPlan& plan);

}  // namespace Solver
