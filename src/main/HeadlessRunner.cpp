#include "main/HeadlessRunner.h"

#include <fstream>
#include <iostream>
#include <limits>

#include "engine/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "main/AppScenes.h"
#include "main/DesktopRunner.h"
#include "main/ScriptPlayer.h"

namespace Glassfall {

int RunHeadless(const RunnerOptions& options, const RunnerScript* script, std::ostream& traceOut) {
    Engine::HeadlessPlatform platform(options.screen, true);
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = options.dataDir;
    runtimeOptions.assetsPath = options.assetsDir;
    runtimeOptions.seed = options.seed;
    Engine::Runtime runtime(platform, runtimeOptions);

    const RunnerScript empty;
    ScriptPlayer player(script != nullptr ? *script : empty, runtime, platform);
    Engine::Trace& trace = runtime.GetTrace();
    trace.AddListener([&](const nlohmann::ordered_json& event) {
        if (options.trace) {
            traceOut << Engine::Trace::Text(event) << '\n';
        }
        player.Observe(event);
    });
    runtime.GetLog().AddListener([&trace](Engine::LogLevel level, const std::string& text) {
        if (level != Engine::LogLevel::Info) {
            trace.Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
        }
    });

    RegisterAppScenes(runtime);
    const std::string first = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!runtime.GetScenes().LoadAdditiveAsync(first).IsValid()) {
        return EXIT_FAILURE_RUN;
    }

    const long long limit = options.frames.value_or(
        script != nullptr ? std::numeric_limits<long long>::max() : DEFAULT_FRAMES_WITHOUT_SCRIPT);
    int status = EXIT_OK;
    for (long long frame = 0;; ++frame) {
        const ScriptPlayer::Status scriptStatus = player.Advance();
        if (scriptStatus == ScriptPlayer::Status::Quit) {
            break;
        }
        if (frame >= limit) {
            status = (script != nullptr && !player.IsFinished()) ? EXIT_FRAMES_EXHAUSTED : EXIT_OK;
            break;
        }
        runtime.Step(options.dt);
        player.AfterFrame();
        if (runtime.GetApplication().IsQuitRequested()) {
            status = runtime.GetApplication().ExitCode();
            break;
        }
        // The frame after the last command has delivered its input; the run is complete.
        if (script != nullptr && scriptStatus == ScriptPlayer::Status::Finished &&
            player.IsFinished()) {
            break;
        }
    }
    traceOut.flush();
    return status;
}

int RunCommandLine(int argc, char** argv) {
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
    if (!options.headless || !options.screenshotDir.empty()) {
        return RunDesktop(options, script ? &*script : nullptr, std::cout);
    }
    return RunHeadless(options, script ? &*script : nullptr, std::cout);
}

}  // namespace Glassfall
