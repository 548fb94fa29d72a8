#pragma once

namespace Glassfall {

// While one lives, SIGTERM, SIGINT and SIGHUP do not end the process at once: they are noted, the
// run loop ends the run at its next turn, and everything the run made (a replay's scratch folder)
// is cleaned up on the way out. Raise() then ends the process by that signal, as it would have.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The signal noted so far; 0 when none came (also with no guard alive).
    static int Pending();
    // Ends the process by the noted signal with its default action; nothing when none came.
    static void RaisePending();
};

}  // namespace Glassfall
