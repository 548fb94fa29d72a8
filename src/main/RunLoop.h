#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "main/ReplayFile.h"
#include "main/RunnerOptions.h"
#include "main/RunnerScript.h"
#include "main/ScriptPlayer.h"
#include "main/TraceOut.h"
#include "solver/ShotPlan.h"

namespace Engine {
class Runtime;
}

namespace Glassfall {

// Frames a run without script and without --frames lasts (the headless runner's default).
inline constexpr long long DEFAULT_FRAMES_WITHOUT_SCRIPT = 600;
// A `state-hash` trace event comes every this many game frames (after the loop turn whose step
// passed a multiple of it), and after a turn with a result.
inline constexpr long long STATE_HASH_INTERVAL_FRAMES = 60;

// Plays the app by itself beside the loop (--autoplay): told of every frame and trace event.
class RunAutoplay {
public:
    virtual ~RunAutoplay() = default;
    virtual void BeforeFrame() = 0;
    virtual void AfterFrame() = 0;
    virtual void Observe(const nlohmann::ordered_json& event) = 0;
};

// The run loop's tools that only the command-line runners offer: autoplay, writing a recording
// and the engine's test scene. A runner hands them in (RunLoopTools.h), so that the page, which
// has none of them, carries none of their code.
struct RunLoopTools {
    std::unique_ptr<RunAutoplay> (*makeAutoplay)(
        Engine::Runtime& runtime, std::function<void(const Engine::InputEvent&)> queueInput,
        const Solver::PlanBook& plans) = nullptr;
    bool (*saveRecording)(const std::filesystem::path& path, const ReplayRecord& record,
                          std::string& error) = nullptr;
    // Registers scenes beyond the app's: the engine's test scene (--scene EngineTest).
    void (*registerMoreScenes)(Engine::Runtime& runtime) = nullptr;
};

// How a runner wants its run to end; everything else about the loop is the same for all.
struct RunLoopSettings {
    // Frames the run may last; --frames overrides it.
    long long frameLimit = 0;
    // A run whose script has no lines goes on (an open window) instead of ending after a frame.
    bool keepRunningWithEmptyScript = false;
    // Flush the trace after every line, for a watcher that reads it live.
    bool flushEachTraceLine = false;
    // With --autoplay: the plans by board name, solved before the runtime started.
    const Solver::PlanBook* autoplayPlans = nullptr;
    // Autoplay, recordings and the test scene. Without them a run asked to autoplay says so and
    // plays without, and one asked to record fails at its end.
    const RunLoopTools* tools = nullptr;
    // The run offers the first-play lesson (a replay offers it when its run did).
    bool lesson = false;
};

// One run of the app, stepped a frame at a time by whichever runner drives it (a fixed-step
// loop, a window on the wall clock, the browser's animation frames): the script player, the
// trace lines, the log in the trace, the first scene, the frame limit and the exit status; and,
// for every runner alike, autoplay, the recording of a run, its replay and the state hashes.
class RunLoop {
public:
    RunLoop(const RunnerOptions& options, const RunnerScript* script, Engine::Runtime& runtime,
            ScriptHooks hooks, TraceOut& traceOut, RunLoopSettings settings);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Registers the app's scenes and asks for the first one; false when it cannot be loaded.
    bool Start();
    // Runs the script up to its next wait and steps one frame of `seconds` (a replay steps what
    // its run stepped); false once the run is over, and then Status() holds its exit status.
    bool Frame(double seconds);
    int Status() const { return _status; }
    // Loop turns taken so far, paused ones included.
    long long FrameIndex() const { return _frame; }

private:
    class Recorder;

    bool RunFrame(double seconds);
    void QueueReplayEvents();
    void AfterStep(bool ran);
    // Writes the recording once the run is over; a file that cannot be written fails the run.
    void FinishRecording();

    const RunnerOptions& _options;
    const RunnerScript* _script;
    const RunnerScript _emptyScript;
    Engine::Runtime& _runtime;
    ScriptHooks _hooks;
    ScriptPlayer _player;
    TraceOut& _traceOut;
    RunLoopSettings _settings;
    std::unique_ptr<RunAutoplay> _autoplay;
    std::unique_ptr<Recorder> _recorder;
    const ReplayRecord* _replay = nullptr;
    std::size_t _replayNext = 0;
    bool _resultThisFrame = false;
    // This loop's listeners on the runtime's trace and log, removed when it goes.
    int _traceListener = 0;
    int _logListener = 0;
    bool _lessonApplied = false;
    long long _frame = 0;
    // The game frames counted before this loop turn's step.
    long long _framesBeforeStep = 0;
    int _status = 0;
    bool _over = false;
};

}  // namespace Glassfall
