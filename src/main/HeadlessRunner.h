#pragma once

namespace Glassfall {

int RunCommandLine(int argc, char** argv);

}  // namespace Glassfall
