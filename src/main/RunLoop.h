#pragma once

#include <ostream>
#include <string>

#include "main/RunnerOptions.h"
#include "main/RunnerScript.h"
#include "main/ScriptPlayer.h"

namespace Engine {
class Runtime;
}

namespace Glassfall {

// Frames a run without script and without --frames lasts (the headless runner's default).
inline constexpr long long DEFAULT_FRAMES_WITHOUT_SCRIPT = 600;

// How a runner wants its run to end; everything else about the loop is the same for all.
struct RunLoopSettings {
    // Frames the run may last; --frames overrides it.
    long long frameLimit = 0;
    // A run whose script has no lines goes on (an open window) instead of ending after a frame.
    bool keepRunningWithEmptyScript = false;
    // Flush the trace after every line, for a watcher that reads it live.
    bool flushEachTraceLine = false;
};

// One run of the app, stepped a frame at a time by whichever runner drives it (a fixed-step
// loop, a window on the wall clock, the browser's animation frames): the script player, the
// trace lines, the log in the trace, the first scene, the frame limit and the exit status.
class RunLoop {
public:
    RunLoop(const RunnerOptions& options, const RunnerScript* script, Engine::Runtime& runtime,
            ScriptHooks hooks, std::ostream& traceOut, RunLoopSettings settings);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Registers the app's scenes and asks for the first one; false when it cannot be loaded.
    bool Start();
    // Runs the script up to its next wait and steps one frame of `seconds`; false once the run
    // is over, and then Status() holds its exit status.
    bool Frame(double seconds);
    int Status() const { return _status; }
    // Loop turns taken so far, paused ones included.
    long long FrameIndex() const { return _frame; }

private:
    const RunnerOptions& _options;
    const RunnerScript* _script;
    const RunnerScript _emptyScript;
    Engine::Runtime& _runtime;
    ScriptPlayer _player;
    std::ostream& _traceOut;
    RunLoopSettings _settings;
    long long _frame = 0;
    int _status = 0;
    bool _over = false;
};

}  // namespace Glassfall
