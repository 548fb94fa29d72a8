#include "main/RunLoop.h"

#include "engine/Runtime.h"
#include "main/AppScenes.h"
#include "main/ExitStatus.h"

namespace Glassfall {

RunLoop::RunLoop(const RunnerOptions& options, const RunnerScript* script, Engine::Runtime& runtime,
                 ScriptHooks hooks, std::ostream& traceOut, RunLoopSettings settings)
    : _options(options),
      _script(script),
      _runtime(runtime),
      _player(script != nullptr ? *script : _emptyScript, runtime, std::move(hooks)),
      _traceOut(traceOut),
      _settings(settings) {
    if (_options.frames) {
        _settings.frameLimit = *_options.frames;
    }
    Engine::Trace& trace = runtime.GetTrace();
    trace.AddListener([this](const nlohmann::ordered_json& event) {
        if (_options.trace) {
            _traceOut << Engine::Trace::Text(event) << '\n';
            if (_settings.flushEachTraceLine) {
                _traceOut.flush();
            }
        }
        _player.Observe(event);
    });
    runtime.GetLog().AddListener([&trace](Engine::LogLevel level, const std::string& text) {
        if (level != Engine::LogLevel::Info) {
            trace.Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
        }
    });
}

bool RunLoop::Start() {
    RegisterAppScenes(_runtime);
    const std::string first = _options.scene.empty() ? FirstSceneName() : _options.scene;
    if (!_runtime.GetScenes().LoadAdditiveAsync(first).IsValid()) {
        _status = EXIT_FAILURE_RUN;
        _over = true;
        return false;
    }
    return true;
}

bool RunLoop::Frame(double seconds) {
    if (_over) {
        return false;
    }
    const ScriptPlayer::Status scriptStatus = _player.Advance();
    _over = true;
    if (scriptStatus == ScriptPlayer::Status::Quit) {
        _status = EXIT_OK;
        return false;
    }
    if (_frame >= _settings.frameLimit) {
        _status = (_script != nullptr && !_player.IsFinished()) ? EXIT_FRAMES_EXHAUSTED : EXIT_OK;
        return false;
    }
    ++_frame;
    const bool ran = _runtime.Step(seconds);
    _player.AfterFrame(ran, seconds);
    if (_runtime.GetApplication().IsQuitRequested()) {
        _status = _runtime.GetApplication().ExitCode();
        return false;
    }
    // The frame after the last command has delivered its input; the run is complete.
    if (_script != nullptr && scriptStatus == ScriptPlayer::Status::Finished &&
        _player.IsFinished() &&
        (!_settings.keepRunningWithEmptyScript || !_script->Commands().empty())) {
        _status = EXIT_OK;
        return false;
    }
    _over = false;
    return true;
}

}  // namespace Glassfall
