/*
 * Turns one command line into one proven board: it reads the options, settles on a date, seeds the
 * solver's simulation from that date and prints the proof as a single JSON line. Diagnostics for a
 * bad date or a failed proof go to std::cerr, so they never mix with the JSON on `out`.
 */
#include "main/DailyCommand.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "game/board/DailyDate.h"
#include "main/ExitStatus.h"
#include "main/SubcommandParse.h"
#include "solver/DailyBoardProof.h"

namespace Glassfall {

int RunDailyCommand(int argc, const char* const* argv, std::ostream& out) {
    CLI::App app{"Makes the daily board of a date and proves it: the board, its plan and par."};
    app.name("glassfall daily");
    std::string dateText;
    Solver::SolveOptions options;
    app.add_option("--date", dateText, "The UTC date, YYYY-MM-DD (default: today)");
    app.add_option("--assets-dir", options.simulation.assetsDir,
                   "Assets folder (default: beside the program)");
    // A status here ends the command before any solving; no status means carry on.
    if (const std::optional<int> status = ParseSubcommand(app, argc, argv, out)) {
        return *status;
    }
    Project::DailyDate date = Project::DailyDate::Today();
    // An empty text counts as no date, so `--date ""` also means today.
    if (!dateText.empty()) {
        const std::optional<Project::DailyDate> parsed = Project::DailyDate::Parse(dateText);
        if (!parsed) {
            std::cerr << "glassfall daily: --date: expected a real date as YYYY-MM-DD, got '"
                      << dateText << "'\n";
            return EXIT_USAGE;
        }
        date = *parsed;
    }
    // Set only once the date is final, so equal dates give equal seeds.
    options.simulation.seed = static_cast<std::uint64_t>(date.Number());
    std::string failure;
    const std::optional<Solver::DailyBoardProof> proof =
        Solver::ProveDailyBoard(date, options, failure);
    if (!proof) {
        std::cerr << "glassfall daily: " << failure << '\n';
        return EXIT_FAILURE_RUN;
    }
    out << Solver::DailyBoardToJson(*proof).dump() << '\n';
    return EXIT_OK;
}

}  // namespace Glassfall
