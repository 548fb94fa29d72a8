/*
 * Takes the program from its arguments to an exit status. RunCommandLine tries the subcommands
 * first, then parses options and script, lets a replay override the options, and picks the desktop
 * or the headless run. RunHeadless builds platform, runtime and loop in that order, because each
 * uses the ones before it, and then steps the loop by a fixed `dt` until it stops.
 */
#include "main/HeadlessRunner.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/Trig.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "main/Autoplay.h"
#ifndef __EMSCRIPTEN__
#include "main/ChildProcessProvenBoards.h"
#endif
#include "main/DailyCommand.h"
#include "main/DesktopRunner.h"
#include "main/FileProvenBoards.h"
#include "main/InterruptGuard.h"
#include "main/ReplayDataDir.h"
#include "main/RunLoopTools.h"
#include "main/SolveCommand.h"
#include "main/StreamTraceOut.h"

namespace Glassfall {

int RunHeadless(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut) {
    // Solved before this run's own runtime exists. The loop settings keep only the address of
    // `plans`, so it has to outlive the loop.
    const Solver::PlanBook plans =
        options.autoplay ? SolveAutoplayPlans(options) : Solver::PlanBook{};
    Engine::HeadlessPlatform platform(options.screen, true);
    // A board file wins over a date: with both given, no child process is set up. With neither,
    // the platform gets no board service from here.
    if (!options.dailyBoardPath.empty()) {
        platform.SetProvenBoards(std::make_unique<FileProvenBoards>(options.dailyBoardPath));
    } else if (!options.dailyDate.empty()) {
#ifndef __EMSCRIPTEN__
        platform.SetProvenBoards(MakeDailyBoardService(options, true));
#else
        std::cerr << "glassfall: this build runs no child process to prove a daily board; give "
                     "it one with --daily-board FILE (from glassfall daily)\n";
        return EXIT_USAGE;
#endif
    }
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = options.dataDir;
    runtimeOptions.assetsPath = options.assetsDir;
    runtimeOptions.seed = options.seed;
    Engine::Runtime runtime(platform, runtimeOptions);

    RunLoopSettings settings;
    // With a script the limit is out of reach, so it cannot cut the script short; without one the
    // default count ends the run.
    settings.frameLimit =
        script != nullptr ? std::numeric_limits<long long>::max() : DEFAULT_FRAMES_WITHOUT_SCRIPT;
    // The hooks hold `platform` by reference. The screenshot hook stays null because nothing is
    // drawn here.
    ScriptHooks hooks{[&platform](const Engine::InputEvent& e) { platform.QueueInput(e); },
                      [&platform](bool paused) { platform.QueuePause(paused); }, nullptr};
    if (options.autoplay) {
        settings.autoplayPlans = &plans;
    }
    settings.lesson = options.lesson;
    settings.tools = &CommandLineRunLoopTools();
    StreamTraceOut traceLines(traceOut);
    RunLoop loop(options, script, runtime, std::move(hooks), traceLines, settings);
    // When Start() fails no frame runs, and Status() still gives the exit status.
    if (loop.Start()) {
        while (loop.Frame(options.dt)) {
        }
    }
    traceOut.flush();
    return loop.Status();
}

int RunCommandLine(int argc, char** argv) {
    // Shifting by one makes the subcommand's name its argv[0]: `glassfall solve x` arrives as argc
    // 2 with "solve" and "x".
    if (argc >= 2 && std::string(argv[1]) == "solve") {
        return RunSolveCommand(argc - 1, argv + 1, std::cout);
    }
    if (argc >= 2 && std::string(argv[1]) == "daily") {
        return RunDailyCommand(argc - 1, argv + 1, std::cout);
    }
    // Takes no further arguments; with extra ones the words go on to the option parser.
    if (argc == 2 && std::string(argv[1]) == "math-check") {
        // What another build (the web one) compares with this one: the bits of our
        // trigonometry over a fixed table of inputs.
        std::cout << nlohmann::ordered_json{{"trigTableHash",
                                             fmt::format("{:016x}", Engine::Math::TrigTableHash())}}
                         .dump()
                  << '\n';
        return EXIT_OK;
    }
    RunnerOptions options;
    std::string message;
    switch (ParseRunnerOptions(argc, argv, options, message)) {
        case ParseOutcome::Help:
            std::cout << message;
            return EXIT_OK;
        case ParseOutcome::Error:
            std::cerr << "glassfall: " << message << '\n';
            return EXIT_USAGE;
        case ParseOutcome::Run:
            break;
    }
    std::optional<RunnerScript> script;
    // The script is parsed whole before anything runs, so a mistake on its last line still ends
    // with EXIT_USAGE and no frames.
    if (!options.scriptPath.empty()) {
        std::ifstream in(options.scriptPath);
        if (!in) {
            std::cerr << "glassfall: cannot read the script '" << options.scriptPath.string()
                      << "'\n";
            return EXIT_USAGE;
        }
        ScriptError error;
        script = RunnerScript::Parse(in, error);
        if (!script) {
            std::cerr << "glassfall: " << options.scriptPath.string() << ":" << error.line << ": "
                      << error.message << '\n';
            return EXIT_USAGE;
        }
    }
    // A screenshot folder selects the desktop path even together with --headless, since pictures
    // need a renderer.
    const bool desktop = !options.headless || !options.screenshotDir.empty();
    // This must come before the replay folder is made: a successful exec runs no destructors, so
    // the folder would stay behind.
    if (desktop && !DesktopRunsInThisProcess()) {
        return RunDesktop(options, nullptr, std::cout);  // the window program reads it all again
    }
    // A replay copies the saved data into a scratch folder: an interrupted one still removes it.
    std::optional<InterruptGuard> interruptGuard;
    // Declared after the guard and so destroyed before it: the folder is removed while signals are
    // still only noted.
    std::optional<ReplayDataDir> replayData;
    if (!options.replayPath.empty()) {
        interruptGuard.emplace();
        std::string error;
        std::optional<ReplayRecord> record = LoadReplayFile(options.replayPath, error);
        if (!record) {
            std::cerr << "glassfall: cannot replay '" << options.replayPath.string()
                      << "': " << error << '\n';
            return EXIT_USAGE;
        }
        replayData.emplace();
        if (!replayData->Fill(record->dataFiles, error)) {
            std::cerr << "glassfall: cannot replay '" << options.replayPath.string()
                      << "': " << error << '\n';
            return EXIT_FAILURE_RUN;
        }
        // The recording's values replace those from the command line, so the run starts as the
        // recorded one did. The move comes last because the lines above still read `record`.
        options.seed = record->seed;
        options.dt = record->dt;
        options.screen = record->screen;
        options.scene = record->scene;
        options.dataDir = replayData->Path();
        options.replay = std::make_shared<const ReplayRecord>(std::move(*record));
    }
    const int status = desktop ? RunDesktop(options, script ? &*script : nullptr, std::cout)
                               : RunHeadless(options, script ? &*script : nullptr, std::cout);
    // Raising the signal ends the process without unwinding, so the output is flushed and the
    // scratch folder removed by hand first.
    if (InterruptGuard::Pending() != 0) {
        std::cout.flush();
        replayData.reset();
        InterruptGuard::RaisePending();
    }
    return status;
}

}  // namespace Glassfall
