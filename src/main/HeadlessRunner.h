#pragma once

#include <ostream>

#include "main/RunnerOptions.h"
#include "main/RunnerScript.h"

namespace Glassfall {

// Exit statuses of the command line.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_RUN = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_FRAMES_EXHAUSTED = 3;

// Frames a run without script and without --frames lasts.
inline constexpr long long DEFAULT_FRAMES_WITHOUT_SCRIPT = 600;

// Runs the app on the headless backend: a virtual clock of fixed steps, scripted input, and the
// trace as JSON lines on `traceOut`.
int RunHeadless(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut);

// The whole command line: options, script, then the run.
int RunCommandLine(int argc, char** argv);

}  // namespace Glassfall
