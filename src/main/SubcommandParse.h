#pragma once

#include <optional>
#include <ostream>

namespace CLI {
class App;
}  // namespace CLI

namespace Glassfall {

// Parses a subcommand's options (`glassfall solve`, `glassfall daily`). Asked for help, it prints
// the help to `out` and gives EXIT_OK; on a bad option it says so on stderr, after the app's
// name, and gives EXIT_USAGE; parsed, it gives nothing and the command goes on.
std::optional<int> ParseSubcommand(CLI::App& app, int argc, const char* const* argv,
                                   std::ostream& out);

}  // namespace Glassfall
