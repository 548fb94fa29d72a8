#include <iostream>

#include "main/DesktopRunner.h"
#include "main/HeadlessRunner.h"

namespace Glassfall {

bool DesktopRunsInThisProcess() {
    return true;  // it only says that there is no window
}

// The node build of the command line runs headless only: it has no window and no GL.
int RunDesktop(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut) {
    (void)options;
    (void)script;
    (void)traceOut;
    std::cerr << "glassfall: this build has no window; run it with --headless\n";
    return EXIT_FAILURE_RUN;
}

}  // namespace Glassfall
