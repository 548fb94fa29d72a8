/*
 * Runs the board solver from the command line in one of three modes: a single board, printed as
 * one line of JSON to `out`; the plans of all boards the stages play; or a catalogue of all
 * built-in boards. The last two go to a file, written only after every board is solved, so a board
 * that cannot be played leaves an existing file as it was. One set of solver options is filled
 * from the arguments and used by whichever mode runs. The complaints written here go to the error
 * stream, and the exit status tells wrong usage from a failed run.
 */
#include "main/SolveCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/board/IngameRule.h"
#include "game/board/TilePatternData.h"
#include "main/ExitStatus.h"
#include "main/RunnerOptions.h"
#include "main/SubcommandParse.h"
#include "solver/BoardCatalogueBuilder.h"
#include "solver/Solver.h"

namespace Glassfall {

namespace {

// Writes `json` to `path` through a temporary file beside it, so a reader never sees half of it.
int WriteJsonFile(const std::filesystem::path& path, const nlohmann::ordered_json& json) {
    std::error_code error;
    // A bare file name has no parent, and there is then no folder to make. The error code is not
    // read here: if the folder is missing, opening the file below fails and reports it.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    // Appended to the full name, so "plans.json" is written as "plans.json.tmp". Being in the same
    // folder, it can be renamed without crossing file systems.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which could otherwise move a file
        // whose last bytes are still in the buffer.
        std::ofstream out(temporary, std::ios::trunc);
        out << json.dump(2) << '\n';
        // A stream that did not open stays failed through the write, so this one test covers that
        // case too.
        if (!out) {
            std::cerr << "glassfall solve: cannot write '" << path.string() << "'\n";
            return EXIT_FAILURE_RUN;
        }
    }
    // Replaces a file that already has this name.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::cerr << "glassfall solve: cannot write '" << path.string() << "': " << error.message()
                  << '\n';
        return EXIT_FAILURE_RUN;
    }
    return EXIT_OK;
}

// Every built-in board the solver wins, easiest first, with its figures; the others with the
// reason they have no plan.
int WriteBoardCatalogue(const std::filesystem::path& path, const Solver::SolveOptions& options) {
    std::vector<Solver::BoardFigures> won;
    std::vector<Solver::SolveResult> noPlan;
    for (const Project::TilePattern* pattern : Project::TilePatternData::All()) {
        Solver::SolveResult result = Solver::Solve(*pattern, options);
        // Two different outcomes: a failure means that the match could not be played and ends the
        // whole command, while a board that was played but not won is a normal result and goes
        // into the second list.
        if (!result.failure.empty()) {
            std::cerr << "glassfall solve: " << result.pattern
                      << " could not be played: " << result.failure << '\n';
            return EXIT_FAILURE_RUN;
        }
        if (result.wins) {
            won.push_back(Solver::FiguresOf(*pattern, result));
        } else {
            noPlan.push_back(std::move(result));
        }
    }
    // Only the boards won are sorted; the others stay in the order of the built-in list.
    Solver::OrderByDifficulty(won);
    return WriteJsonFile(path, Solver::CatalogueToJson(won, noPlan));
}

int WriteHintPlans(const std::filesystem::path& path, const Solver::SolveOptions& options) {
    nlohmann::ordered_json book = nlohmann::ordered_json::object();
    for (const Project::TilePattern* pattern : Project::IngameRule::DEFAULT_TILE_PATTERNS) {
        const std::string name(pattern->Name());
        // The same board can stand in the stage list more than once. It is solved the first time
        // and keeps that place, since ordered_json holds keys in the order they were added.
        if (book.contains(name)) {
            continue;
        }
        const Solver::SolveResult result = Solver::Solve(*pattern, options);
        if (!result.failure.empty()) {
            std::cerr << "glassfall solve: " << name << " could not be played: " << result.failure
                      << '\n';
            return EXIT_FAILURE_RUN;
        }
        // A board without a winning plan gets an empty one: no hint on it.
        book[name] = Solver::PlanToJson(result.plan);
    }
    return WriteJsonFile(path, book);
}

}  // namespace

int RunSolveCommand(int argc, const char* const* argv, std::ostream& out) {
    CLI::App app{"Finds the fewest shots that win a board, by playing the real match headless."};
    app.name("glassfall solve");
    int stage = 0;
    std::string patternName;
    std::string screen;
    std::uint64_t seed = 0;
    // Options that are not given leave the solver's own defaults in place, since the parser writes
    // into these fields only for arguments it finds.
    Solver::SolveOptions options;
    auto* stageOption = app.add_option("--stage", stage, "The stage whose board to solve")
                            ->check(CLI::PositiveNumber);
    auto* patternOption =
        app.add_option("--pattern", patternName, "The built-in board to solve, by name");
    std::filesystem::path hintPlansPath;
    auto* hintOption = app.add_option("--write-hint-plans", hintPlansPath,
                                      "Solve every board the stages play and write the plans, by "
                                      "board, as the hints' JSON file");
    std::filesystem::path cataloguePath;
    auto* catalogueOption = app.add_option(
        "--write-board-catalogue", cataloguePath,
        "Solve every built-in board and write the board select's catalogue: the boards won, "
        "easiest first, with par and figures, and why the others have no plan");
    // Each pair among the four ways to choose the work is ruled out, so "--stage 3
    // --write-hint-plans f" is a usage error and not a silent choice by the order of the tests
    // below.
    stageOption->excludes(patternOption);
    hintOption->excludes(stageOption);
    hintOption->excludes(patternOption);
    catalogueOption->excludes(stageOption);
    catalogueOption->excludes(patternOption);
    catalogueOption->excludes(hintOption);
    auto* seedOption = app.add_option("--seed", seed, "Seed of the shared random generator");
    app.add_option("--dt", options.simulation.dt, "Fixed frame step in seconds (default 1/60)")
        ->check(CLI::Range(1e-6, 1.0));
    app.add_option("--screen", screen, "Screen size WxH in pixels (default 720x1280)");
    app.add_option("--assets-dir", options.simulation.assetsDir,
                   "Assets folder (default: beside the program)");
    // A status means that the parse has already settled the run, so no board is solved.
    if (const std::optional<int> status = ParseSubcommand(app, argc, argv, out)) {
        return *status;
    }
    // The size goes straight into the solver's options; an empty text counts as not given.
    if (!screen.empty() && !ParseScreen(screen, options.simulation.screen)) {
        std::cerr << "glassfall solve: --screen: expected WxH with sides from 16 to 16384, got '"
                  << screen << "'\n";
        return EXIT_USAGE;
    }
    // Asks whether the option was given instead of looking at the value, so "--seed 0" is a real
    // seed and differs from no seed.
    if (seedOption->count() > 0) {
        options.simulation.seed = seed;
    }
    if (hintOption->count() > 0) {
        return WriteHintPlans(hintPlansPath, options);
    }
    if (catalogueOption->count() > 0) {
        return WriteBoardCatalogue(cataloguePath, options);
    }
    const Project::TilePattern* pattern = nullptr;
    if (stageOption->count() > 0) {
        // The option's check lets only positive stages through to this lookup.
        pattern = &Project::IngameRule::GetStageTilePattern(stage);
    } else if (patternOption->count() > 0) {
        pattern = Project::TilePatternData::Find(patternName);
        if (pattern == nullptr) {
            std::cerr << "glassfall solve: no built-in board is called '" << patternName << "'\n";
            return EXIT_USAGE;
        }
    } else {
        std::cerr << "glassfall solve: give --stage N or --pattern NAME (or --write-hint-plans "
                     "FILE, or --write-board-catalogue FILE)\n";
        return EXIT_USAGE;
    }
    const Solver::SolveResult result = Solver::Solve(*pattern, options);
    if (!result.failure.empty()) {
        std::cerr << "glassfall solve: the match could not be played: " << result.failure << '\n';
        return EXIT_FAILURE_RUN;
    }
    // dump() without an indent keeps the result on one line. A board without a winning plan is
    // printed too and still returns EXIT_OK, so a caller has to read the JSON to learn whether it
    // was won.
    out << Solver::SolveResultToJson(result).dump() << '\n';
    return EXIT_OK;
}

}  // namespace Glassfall
