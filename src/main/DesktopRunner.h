#pragma once

#include <ostream>

#include "main/RunnerOptions.h"
#include "main/RunnerScript.h"

namespace Glassfall {

// Runs the app in a real window (SDL2, GLES 3, OpenAL) on the real clock, or, with
// --screenshot, offscreen on the --dt clock, writing a PNG at each script `screenshot NAME`.
// Scripts, the trace and the other options work as in the headless run. Returns the exit status;
// a machine without a display gets a clear message and status 1.
int RunDesktop(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut);

// False in the lean program, whose RunDesktop hands the whole command line to the window
// program (exec: nothing of this process is cleaned up), so it must make nothing before.
bool DesktopRunsInThisProcess();

}  // namespace Glassfall
