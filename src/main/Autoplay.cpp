/*
 * Runs the solver over the default tile patterns and gathers the winning plans by pattern name,
 * reporting the rest on standard error.
 */
#include "main/Autoplay.h"

#include <iostream>

#include "game/board/IngameRule.h"
#include "game/board/TilePattern.h"
#include "solver/Solver.h"

namespace Glassfall {

Solver::PlanBook SolveAutoplayPlans(const RunnerOptions& options) {
    Solver::PlanBook plans;
    Solver::SolveOptions solve;
    solve.simulation.seed = options.seed;
    solve.simulation.dt = options.dt;
    solve.simulation.screen = options.screen;
    solve.simulation.assetsDir = options.assetsDir;
    for (const Project::TilePattern* pattern : Project::IngameRule::DEFAULT_TILE_PATTERNS) {
        const std::string name(pattern->Name());
        // Only wins are stored, so this skips a name that already has a plan; a repeated name
        // without one is solved again.
        if (plans.count(name) != 0) {
            continue;
        }
        const Solver::SolveResult result = Solver::Solve(*pattern, solve);
        // Failure is tested before wins, so a result that carries a failure text never adds a
        // plan.
        if (!result.failure.empty()) {
            std::cerr << "glassfall: autoplay cannot play " << name << ": " << result.failure
                      << '\n';
        } else if (result.wins) {
            plans[name] = result.plan;
        } else {
            // No runtime exists yet, so this goes straight to the console.
            std::cerr << "glassfall: autoplay found no winning plan for " << name
                      << "; it will only wait on that board\n";
        }
    }
    return plans;
}

}  // namespace Glassfall
