/*
 * Turns a terminating signal into a note that the run can act on later. The constructor clears the
 * note and installs the handler, the destructor puts the earlier handlers back, and RaisePending()
 * ends the process by the noted signal. The state is shared by the whole process, so only one
 * guard may live at a time.
 */
#include "main/InterruptGuard.h"

#include <csignal>

namespace Glassfall {

namespace {

constexpr int GUARDED_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can only leave a note; this is the one place it can leave it.
volatile std::sig_atomic_t s_pendingSignal = 0;

struct sigaction s_previousActions[3];

extern "C" void NoteSignal(int signal) {
    // The first signal wins: SIGINT followed by SIGTERM stays SIGINT.
    if (s_pendingSignal == 0) {
        s_pendingSignal = signal;
    }
}

}  // namespace

InterruptGuard::InterruptGuard() {
    // Cleared before the handlers go in, so a signal noted from then on is kept.
    s_pendingSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        ::sigaction(GUARDED_SIGNALS[i], &action, &s_previousActions[i]);
    }
}

InterruptGuard::~InterruptGuard() {
    for (int i = 0; i < 3; ++i) {
        ::sigaction(GUARDED_SIGNALS[i], &s_previousActions[i], nullptr);
    }
}

int InterruptGuard::Pending() {
    return s_pendingSignal;
}

void InterruptGuard::RaisePending() {
    const int signal = s_pendingSignal;
    if (signal == 0) {
        return;
    }
    // The default action has to be back first, or raise() would just run NoteSignal again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

}  // namespace Glassfall
