/*
 * Runs CLI11's parser and turns its exceptions into an exit status for the caller.
 */
#include "main/SubcommandParse.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "main/ExitStatus.h"

namespace Glassfall {

std::optional<int> ParseSubcommand(CLI::App& app, int argc, const char* const* argv,
                                   std::ostream& out) {
    // CallForHelp derives from ParseError, so its handler stands first; otherwise asking for help
    // would give EXIT_USAGE.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return EXIT_OK;
    } catch (const CLI::ParseError& error) {
        std::cerr << app.get_name() << ": " << error.what() << '\n';
        return EXIT_USAGE;
    }
    return std::nullopt;
}

}  // namespace Glassfall
