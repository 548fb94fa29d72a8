/*
 * Turns the command line into a RunnerOptions and tells the caller whether to run, print a message
 * and stop, or report an error. The parser writes most values straight into the options, while the
 * screen, seed and frame count pass through locals. Conflicts between two options are mostly
 * declared to the parser; what a replay fixes, the screen size and the daily date are checked by
 * hand after the parse.
 */
#include "main/RunnerOptions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "game/board/DailyDate.h"

namespace Glassfall {

// Leaves size alone unless the whole text is good, so a caller's default survives a refusal.
bool ParseScreen(const std::string& text, glm::ivec2& size) {
    int width = 0;
    int height = 0;
    char x = 0;
    char extra = 0;
    // The fourth field catches trailing text: "720x1280" fills three fields and passes,
    // "720x1280p" fills four and "720x" two, and both are refused. A capital X fails the last
    // test.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || x != 'x') {
        return false;
    }
    // Both limits are themselves allowed. Negative sides get past the scan and stop here.
    if (width < 16 || height < 16 || width > 16384 || height > 16384) {
        return false;
    }
    size = {width, height};
    return true;
}

// Options must come in holding their defaults, since one that is not given is left as it was.
// After an Error they may be partly filled, so use them only on Run.
ParseOutcome ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                                std::string& message) {
    CLI::App app{"Glassfall: glass tiles over water. Without --headless it opens the game window."};
    // The version text handed back comes from the catch below, so a new number goes in both
    // places.
    app.set_version_flag("--version", "glassfall 0.1");
    // These commands are only named in the help; this parser registers no subcommands.
    app.footer(
        "Also: glassfall solve --stage N | --pattern NAME (the fewest shots that win a board; "
        "solve --help), glassfall daily --date YYYY-MM-DD (the day's board, proven; daily "
        "--help), glassfall math-check (the hash of the game's trigonometry)");
    std::string screen;
    std::uint64_t seed = 0;
    long long frames = 0;
    app.add_flag("--headless", options.headless,
                 "Run without a window on a virtual clock (tests, scripts, replays)");
    // The lower bound keeps out a zero or negative step, with which the virtual clock would not
    // advance.
    app.add_option("--dt", options.dt, "Fixed frame step in seconds (default 1/60)")
        ->check(CLI::Range(1e-6, 1.0));
    auto* seedOption = app.add_option("--seed", seed, "Seed of the shared random generator");
    app.add_option("--data-dir", options.dataDir, "Folder for saved data (default: XDG data home)");
    app.add_option("--assets-dir", options.assetsDir,
                   "Assets folder (default: beside the program)");
    app.add_option("--screen", screen, "Screen size WxH in pixels (default 720x1280)");
    auto* framesOption =
        app.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--script", options.scriptPath, "Input script to run")->check(CLI::ExistingFile);
    app.add_flag("--trace", options.trace, "Print what happens as JSON lines on stdout");
    app.add_option("--scene", options.scene, "Scene to open first (default: the app's first)");
    app.add_option("--screenshot", options.screenshotDir,
                   "Render offscreen on the --dt clock (no display needed) and write NAME.png "
                   "into this folder at each script line 'screenshot NAME'");
    app.add_flag("--scene-only", options.screenshotSceneOnly,
                 "With --screenshot: draw the 3D scene alone, without the UI on top")
        ->needs("--screenshot");
    // Zero has to pass the check, as it asks for the full size.
    app.add_option("--scene-pixels", options.scenePixels,
                   "Most pixels the 3D scene is drawn at before it is scaled up under the UI "
                   "(default 921600, a 720x1280 window's; 0: always the screen's full size)")
        ->check(CLI::NonNegativeNumber);

    auto* autoplayOption = app.add_flag(
        "--autoplay", options.autoplay,
        "Play every stage with the solver's plan: start, shoot, tap the result, go on");
    auto* lessonOption = app.add_flag(
        "--lesson", options.lesson,
        "Show the first-play lesson on stage 1 (a window without a script always does)");
    app.add_flag("--no-lesson", options.noLesson, "Never show the first-play lesson")
        ->excludes(lessonOption);
    auto* recordOption =
        app.add_option("--record", options.recordPath,
                       "Write what is needed to replay this run to FILE at its end");
    auto* replayOption =
        app.add_option("--replay", options.replayPath,
                       "Play a recorded run again: its options, saved data and inputs, its trace");
    auto* dailyDateOption = app.add_option(
        "--daily-date", options.dailyDate,
        "The daily board's date, YYYY-MM-DD (default: today in UTC; a headless run has a daily "
        "board only with this or --daily-board)");
    auto* dailyBoardOption =
        app.add_option("--daily-board", options.dailyBoardPath,
                       "Play the daily board `glassfall daily` wrote into FILE")
            ->excludes(dailyDateOption);
    // The run loop makes no autoplay when it has a replay, so the pair is refused instead of one
    // being silently dropped.
    replayOption->excludes(autoplayOption);
    // A recording does not hold the daily board, so a run with one could not be replayed.
    for (auto* daily : {dailyDateOption, dailyBoardOption}) {
        daily->excludes(recordOption);
        daily->excludes(replayOption);
    }
    // The loop would advance the script while also queueing the recorded events, and the extra
    // input could make the run differ from its recording.
    replayOption->excludes(app.get_option("--script"));
    // What a replay takes from its file; given again on the command line they would be ignored.
    const std::pair<const char*, CLI::Option*> fixedByReplay[] = {
        {"--dt", app.get_option("--dt")},
        {"--screen", app.get_option("--screen")},
        {"--seed", seedOption},
        {"--frames", framesOption},
        {"--data-dir", app.get_option("--data-dir")},
        {"--scene", app.get_option("--scene")},
    };

    // Help and version requests are thrown as kinds of ParseError too, so their handlers must
    // stand before the general one or they would come out as errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        return ParseOutcome::Help;
    } catch (const CLI::CallForVersion&) {
        message = "glassfall 0.1\n";
        return ParseOutcome::Help;
    } catch (const CLI::ParseError& error) {
        message = error.what();
        return ParseOutcome::Error;
    }
    // Checked here and not with excludes, so that one message names every option to leave out:
    // --replay with --seed 5 and --dt 0.01 ends in "--dt, --seed", in the table's order. An option
    // counts as given even when its value equals the default.
    if (replayOption->count() > 0) {
        std::string given;
        for (const auto& [name, option] : fixedByReplay) {
            if (option->count() > 0) {
                given += given.empty() ? name : std::string(", ") + name;
            }
        }
        if (!given.empty()) {
            message =
                "--replay plays the run with the step, screen, seed, frame count, saved "
                "data and first scene it recorded; leave out " +
                given;
            return ParseOutcome::Error;
        }
    }
    if (!screen.empty() && !ParseScreen(screen, options.screen)) {
        message = "--screen: expected WxH with sides from 16 to 16384, got '" + screen + "'";
        return ParseOutcome::Error;
    }
    // Uses the game's own date parser, so a well-formed date that is not in the calendar stops the
    // run before it starts.
    if (!options.dailyDate.empty() && !Project::DailyDate::Parse(options.dailyDate)) {
        message =
            "--daily-date: expected a real date as YYYY-MM-DD, got '" + options.dailyDate + "'";
        return ParseOutcome::Error;
    }
    // The count, not the value, tells whether a seed was given: --seed 0 sets a seed of 0, while
    // no --seed leaves the optional as it was.
    if (seedOption->count() > 0) {
        options.seed = seed;
    }
    // Left unset, the run loop keeps the frame limit its runner chose.
    if (framesOption->count() > 0) {
        options.frames = frames;
    }
    return ParseOutcome::Run;
}

}  // namespace Glassfall
