#pragma once

namespace Glassfall {

// Exit statuses of the command line.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_RUN = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_FRAMES_EXHAUSTED = 3;

}  // namespace Glassfall
