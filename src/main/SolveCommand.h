#pragma once

#include <ostream>

namespace Glassfall {

// `glassfall solve --stage N | --pattern NAME [--seed S] [--dt S] [--screen WxH]`: prints the
// solver's answer for one board as one JSON object on `out`. `argv[0]` is "solve".
int RunSolveCommand(int argc, const char* const* argv, std::ostream& out);

}  // namespace Glassfall
