#pragma once

#include <ostream>

#include "main/ExitStatus.h"
#include "main/RunLoop.h"
#include "main/RunnerOptions.h"
#include "main/RunnerScript.h"

namespace Glassfall {

// Runs the app on the headless backend: a virtual clock of fixed steps, scripted input, and the
// trace as JSON lines on `traceOut`.
int RunHeadless(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut);

// The whole command line: options, script, then the run.
int RunCommandLine(int argc, char** argv);

}  // namespace Glassfall
