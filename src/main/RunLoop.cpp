#include "main/RunLoop.h"

#include <fmt/format.h>

#include "engine/FileUtil.h"
#include "engine/Runtime.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "main/AppScenes.h"
#include "main/ExitStatus.h"
#include "main/InterruptGuard.h"
#include "main/StateHash.h"

namespace Glassfall {

namespace {
// A data folder's file larger than this is not a save of ours; it is left out of a recording.
constexpr std::uintmax_t MAX_RECORDED_DATA_FILE_BYTES = 1 << 20;
}  // namespace

// Takes down every platform event with the loop turn that delivered it, and each turn's step.
class RunLoop::Recorder final : public Engine::PlatformEventListener {
public:
    // Keeps a reference to the loop's own counter, so each event is stamped with the turn current
    // when it arrives. RunFrame raises the counter before stepping, so events of the first step
    // get 1.
    explicit Recorder(const long long& frame) : _frame(frame) {}
    void OnInput(const Engine::InputEvent& event) override {
        ReplayRecord::Event recorded;
        recorded.frame = _frame;
        recorded.input = event;
        record.events.push_back(recorded);
    }
    void OnPause(bool paused) override {
        ReplayRecord::Event recorded;
        recorded.frame = _frame;
        recorded.isPause = true;
        recorded.paused = paused;
        record.events.push_back(recorded);
    }

    ReplayRecord record;
    bool settingsRead = false;

private:
    const long long& _frame;
};

RunLoop::RunLoop(const RunnerOptions& options, const RunnerScript* script, Engine::Runtime& runtime,
                 ScriptHooks hooks, TraceOut& traceOut, RunLoopSettings settings)
    : _options(options),
      _script(script),
      _runtime(runtime),
      _hooks(hooks),
      _player(script != nullptr ? *script : _emptyScript, runtime, std::move(hooks)),
      _traceOut(traceOut),
      _settings(settings),
      _replay(options.replay.get()) {
    if (_options.frames) {
        _settings.frameLimit = *_options.frames;
    }
    if (_replay != nullptr) {
        _settings.frameLimit = _replay->FrameCount();
        _settings.lesson = _replay->lesson;
    }
    if (_settings.autoplayPlans != nullptr && _replay == nullptr) {
        if (_settings.tools != nullptr && _settings.tools->makeAutoplay != nullptr) {
            _autoplay =
                _settings.tools->makeAutoplay(runtime, _hooks.queueInput, *_settings.autoplayPlans);
        } else {
            Engine::LogError("This build does not autoplay; the run plays without it");
        }
    }
    if (!_options.recordPath.empty()) {
        _recorder = std::make_unique<Recorder>(_frame);
        ReplayRecord& record = _recorder->record;
        record.version = ReplayVersionStamp();
        record.seed = _options.seed;
        record.dt = _options.dt;
        record.screen = runtime.ScreenSize();
        record.scene = _options.scene;
        record.lesson = _settings.lesson;
        // The saved data the run starts from, byte for byte.
        std::error_code error;
        const auto& folder = runtime.GetApplication().PersistentDataPath();
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::error_code sizeError;
            if (!entry.is_regular_file(sizeError) ||
                entry.file_size(sizeError) > MAX_RECORDED_DATA_FILE_BYTES) {
                continue;
            }
            // A file that cannot be read is recorded empty, as it reads.
            record.dataFiles[entry.path().filename().string()] =
                Engine::FileUtil::ReadFile(entry.path()).value_or(std::string());
        }
        runtime.GetInput().SetEventListener(_recorder.get());
    }
    Engine::Trace& trace = runtime.GetTrace();
    _traceListener = trace.AddListener([this](const nlohmann::ordered_json& event) {
        if (_options.trace) {
            _traceOut.WriteLine(Engine::Trace::Text(event));
            if (_settings.flushEachTraceLine) {
                _traceOut.Flush();
            }
        }
        _player.Observe(event);
        if (_autoplay) {
            _autoplay->Observe(event);
        }
        if (event["event"] == "result") {
            _resultThisFrame = true;
        }
    });
    _logListener =
        runtime.GetLog().AddListener([&trace](Engine::LogLevel level, const std::string& text) {
            if (level != Engine::LogLevel::Info) {
                trace.Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
            }
        });
    // Said by the runtime as it started, before this listener was there.
    if (const std::string& problem = runtime.GetApplication().DataFolderProblem();
        !problem.empty()) {
        trace.Emit("log",
                   {{"level", Engine::LogLevelName(Engine::LogLevel::Error)}, {"text", problem}});
    }
}

RunLoop::~RunLoop() {
    // The runtime outlives this loop (its runner made it first), but the trace it writes to and
    // the listeners below go with it: the scenes go now, so that what they say as they go (work
    // dropped by the path finder, say) is still traced, and nothing reaches this loop later.
    _runtime.DestroyScenes();
    _runtime.GetLog().RemoveListener(_logListener);
    _runtime.GetTrace().RemoveListener(_traceListener);
    if (_recorder) {
        _runtime.GetInput().SetEventListener(nullptr);
    }
}

bool RunLoop::Start() {
    RegisterAppScenes(_runtime);
    if (_settings.tools != nullptr && _settings.tools->registerMoreScenes != nullptr) {
        _settings.tools->registerMoreScenes(_runtime);
    }
    const std::string first = _options.scene.empty() ? FirstSceneName() : _options.scene;
    if (!_runtime.GetScenes().LoadAdditiveAsync(first).IsValid()) {
        _status = EXIT_FAILURE_RUN;
        _over = true;
        FinishRecording();
        return false;
    }
    return true;
}

bool RunLoop::Frame(double seconds) {
    if (_over) {
        return false;
    }
    if (const int signal = InterruptGuard::Pending()) {
        // Ended from outside: the run stops here, so that what it made is cleaned up.
        Engine::LogWarning("The run was interrupted (signal {}); it ends here", signal);
        _over = true;
        _status = 128 + signal;
        return false;
    }
    if (RunFrame(seconds)) {
        return true;
    }
    FinishRecording();
    return false;
}

void RunLoop::QueueReplayEvents() {
    const auto& events = _replay->events;
    // Events are queued in file order up to and including this turn. With events on turns 1, 1 and
    // 4, turn 1 queues two, turns 2 and 3 none, and turn 4 the last.
    while (_replayNext < events.size() && events[_replayNext].frame <= _frame) {
        const ReplayRecord::Event& event = events[_replayNext++];
        if (event.isPause) {
            _hooks.queuePause(event.paused);
        } else {
            _hooks.queueInput(event.input);
        }
    }
}

bool RunLoop::RunFrame(double seconds) {
    const ScriptPlayer::Status scriptStatus = _player.Advance();
    _over = true;
    if (scriptStatus == ScriptPlayer::Status::Quit) {
        _status = EXIT_OK;
        return false;
    }
    if (_frame >= _settings.frameLimit) {
        if (_replay != nullptr) {
            _status = _replay->exitStatus;
        } else {
            _status =
                (_script != nullptr && !_player.IsFinished()) ? EXIT_FRAMES_EXHAUSTED : EXIT_OK;
        }
        return false;
    }
    ++_frame;
    if (_replay != nullptr) {
        seconds = _replay->StepOf(_frame).value_or(seconds);
        QueueReplayEvents();
    }
    if (_autoplay) {
        _autoplay->BeforeFrame();
    }
    if (_recorder) {
        _recorder->record.AddStep(seconds);
    }
    _resultThisFrame = false;
    _framesBeforeStep = _runtime.GetTime().FrameCount();
    const bool ran = _runtime.StepFrame(seconds);
    _player.AfterFrame(ran, seconds);
    AfterStep(ran);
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

void RunLoop::AfterStep(bool ran) {
    if (!ran) {
        return;
    }
    if (_autoplay) {
        _autoplay->AfterFrame();
    }
    if (!_lessonApplied) {
        // The common data comes with the app frame, long before the first play starts.
        const Project::SceneManager* manager = Project::SceneManager::Instance();
        if (Project::CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr) {
            common->isLessonOffered = _settings.lesson;
            _lessonApplied = true;
        }
    }
    if (_recorder && !_recorder->settingsRead) {
        const Project::SceneManager* manager = Project::SceneManager::Instance();
        if (const Project::CommonData* common =
                manager != nullptr ? manager->GetCommonData() : nullptr) {
            _recorder->record.stageId = common->stageId;
            _recorder->record.isSoundOn = common->isSoundOn;
            _recorder->record.isVibrationOn = common->isVibrationOn;
            _recorder->settingsRead = true;
        }
    }
    // A long frame runs several game frames: the hash comes after the one that passed a multiple
    // of the interval.
    const long long frames = _runtime.GetTime().FrameCount();
    if (frames / STATE_HASH_INTERVAL_FRAMES != _framesBeforeStep / STATE_HASH_INTERVAL_FRAMES ||
        _resultThisFrame) {
        _runtime.GetTrace().Emit("state-hash",
                                 {{"hash", fmt::format("{:016x}", HashSceneState(_runtime))}});
    }
}

void RunLoop::FinishRecording() {
    if (!_recorder) {
        return;
    }
    _runtime.GetInput().SetEventListener(nullptr);
    _recorder->record.exitStatus = _status;
    std::string error = "this build writes no recordings";
    const bool canSave = _settings.tools != nullptr && _settings.tools->saveRecording != nullptr;
    if (!canSave ||
        !_settings.tools->saveRecording(_options.recordPath, _recorder->record, error)) {
        Engine::LogError("The recording '{}' could not be written: {}",
                         _options.recordPath.string(), error);
        if (_status == EXIT_OK) {
            _status = EXIT_FAILURE_RUN;
        }
    }
    _recorder.reset();
}

}  // namespace Glassfall
