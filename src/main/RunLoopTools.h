#pragma once

#include "main/RunLoop.h"

namespace Glassfall {

// Autoplay by the solver's plan player, recordings written as replay files and the engine's test
// scene: what the command-line runners hand their run loop.
const RunLoopTools& CommandLineRunLoopTools();

}  // namespace Glassfall
