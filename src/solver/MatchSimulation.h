#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "solver/PlanPlayer.h"
#include "solver/ShotPlan.h"

namespace Project {
class TilePattern;
}

namespace Solver {

// The run a plan is tried in: the options of the headless program that change a match.
struct SimulationOptions {
    std::optional<std::uint64_t> seed;
    double dt = 1.0 / 60.0;
    glm::ivec2 screen{720, 1280};
    std::filesystem::path assetsDir;  // empty: beside the program
    // A match not decided after this long in play counts as not won.
    double maxPlaySeconds = 90.0;
};

struct SimulationResult {
    // The app could not play at all (no stage table, no assets): the first error it logged.
    std::string failure;
    bool decided = false;
    bool won = false;
    // What the game fired, with the times the taps went out.
    ShotPlan fired;
    // Taps the match said would shoot and then refused (none in a sound game).
    std::vector<PlanPlayer::Disagreement> disagreements;
};

// Plays one match of `pattern` in a fresh headless app (boot, loading, home view, play) with
// `plan`'s shots, as a player's taps, and reports how it ended. Only one app runs at a time,
// so this cannot be called while another runtime is alive.
SimulationResult SimulateMatch(const Project::TilePattern& pattern, const ShotPlan& plan,
                               const SimulationOptions& options);

}  // namespace Solver
