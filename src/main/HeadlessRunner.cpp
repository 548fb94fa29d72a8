#include "main/HeadlessRunner.h"

namespace Glassfall {

int RunCommandLine(int, char**) { return 0; }

}  // namespace Glassfall
