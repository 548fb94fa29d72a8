#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/board/TilePoint.h"

namespace Project {

// The solver's winning plans for the stage boards, as the build wrote them into the assets
// (`glassfall solve --write-hint-plans`): by board name, the tiles to shoot in order and the game
// time after play started at which each shot went out.
struct HintShot {
    TilePoint tile;
    double time = 0.0;
};

class HintPlanBook {
public:
    // The assets' copy, "Common/Data/Hints/HintPlans.json".
    static constexpr const char* RESOURCE_PATH = "Common/Data/Hints/HintPlans";

    // {"Pattern_...": [{"tile": [x, y], "time": seconds}, ...], ...}; none (with the reason)
    // for any other shape.
    static std::optional<HintPlanBook> Parse(const std::string& text, std::string& error);

    // The plan for a board; none when the book has no winning plan for it.
    const std::vector<HintShot>* Find(const std::string& boardName) const;

private:
    std::map<std::string, std::vector<HintShot>> _plans;
};

}  // namespace Project
