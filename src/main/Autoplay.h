#pragma once

#include "main/RunnerOptions.h"
#include "solver/ShotPlan.h"

namespace Glassfall {

// The solver's plans for every board the stages play, found with the run's own seed, step and
// screen. It plays matches in runtimes of its own, so a runner calls it before making its own.
// A board without a winning plan is logged and left out (autoplay then only waits on it).
Solver::PlanBook SolveAutoplayPlans(const RunnerOptions& options);

}  // namespace Glassfall
