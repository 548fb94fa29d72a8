#pragma once

#include <ostream>

namespace Glassfall {

// `glassfall daily [--date YYYY-MM-DD]`: generates the date's boards (today in UTC when no date
// is given) until the solver wins one and prints it, with its plan and par, as one JSON object
// on `out`. The match it is proven in is always seeded by the date, so every build prints the
// same. `argv[0]` is "daily".
int RunDailyCommand(int argc, const char* const* argv, std::ostream& out);

}  // namespace Glassfall
