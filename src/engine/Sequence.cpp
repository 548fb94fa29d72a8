/*
 * Turns each co_await in a sequence into a SequenceAwaiter. An await_transform overload either
 * marks it ready, so the coroutine runs straight on, or fills in a wait, which moves into the
 * shared SequenceState on suspension for the scheduler to test. All of them go through the
 * promise's state pointer or its scheduler, so SequenceScheduler::Start sets that pointer before
 * the first resume.
 */
#include "engine/Sequence.h"

#include "engine/SequenceScheduler.h"
#include "engine/Time.h"

namespace Engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (_frame) {
            _frame.destroy();
        }
        _frame = other._frame;
        // Without this both objects would destroy the same frame.
        other._frame = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (_frame) {
        _frame.destroy();
    }
}

void SequenceAwaiter::await_suspend(SequenceFrame frame) noexcept {
    frame.promise().state->wait.Take(std::move(wait));
}

namespace {
SequenceAwaiter TimedWait(const SequencePromise& promise, SequenceWait::Kind kind, double seconds) {
    const Time& time = promise.state->scheduler->GetTime();
    SequenceAwaiter awaiter;
    awaiter.wait.kind = kind;
    // IsReady wants a later frame than this one, so even Seconds{0} awaited in frame 10 resumes in
    // frame 11 at the earliest.
    awaiter.wait.frame = time.FrameCount();
    const double now =
        kind == SequenceWait::Kind::ScaledTime ? time.TimeSinceStart() : time.UnscaledTime();
    // An absolute time on the chosen clock: 0.5 seconds asked for at 2.0 gives 2.5.
    awaiter.wait.until = now + seconds;
    return awaiter;
}

SequenceAwaiter NextFrameWait(const SequencePromise& promise) {
    SequenceAwaiter awaiter;
    awaiter.wait.kind = SequenceWait::Kind::NextFrame;
    awaiter.wait.frame = promise.state->scheduler->GetTime().FrameCount();
    return awaiter;
}

SequenceAwaiter WaitFor(SequenceState& self, const std::shared_ptr<SequenceState>& other) {
    SequenceAwaiter awaiter;
    // A sequence waiting on itself could never be resumed, so that counts as already over.
    if (other == nullptr || other->ended || other->stopRequested || other.get() == &self) {
        awaiter.ready = true;
        return awaiter;
    }
    // Weak, because the wait below holds the other sequence strongly; two strong links would form
    // a cycle.
    other->waiters.push_back(self.weak_from_this());
    awaiter.wait.kind = SequenceWait::Kind::Sequence;
    awaiter.wait.sequence = other;
    return awaiter;
}
}  // namespace

SequenceAwaiter SequencePromise::await_transform(NextFrame) {
    return NextFrameWait(*this);
}

SequenceAwaiter SequencePromise::await_transform(Seconds wait) {
    return TimedWait(*this, SequenceWait::Kind::ScaledTime, wait.seconds);
}

SequenceAwaiter SequencePromise::await_transform(RealSeconds wait) {
    return TimedWait(*this, SequenceWait::Kind::UnscaledTime, wait.seconds);
}

SequenceAwaiter SequencePromise::await_transform(WaitUntil wait) {
    SequenceAwaiter awaiter;
    // An empty condition counts as met, since calling an empty std::function throws.
    if (!wait.condition || wait.condition()) {
        awaiter.ready = true;
        return awaiter;
    }
    awaiter.wait.kind = SequenceWait::Kind::Condition;
    awaiter.wait.condition = std::move(wait.condition);
    return awaiter;
}

SequenceAwaiter SequencePromise::await_transform(Sequence&& child) {
    if (!child) {
        SequenceAwaiter awaiter;
        awaiter.ready = true;
        return awaiter;
    }
    // Start runs the child to its first wait, so one that never waits has ended here and the
    // parent does not suspend.
    auto childState = state->scheduler->Start(std::move(child), state->owner);
    SequenceAwaiter awaiter = WaitFor(*state, childState);
    if (!awaiter.ready) {
        // Lets End stop the child along with this sequence; a wait on a handle records no such
        // link.
        state->awaitedChild = childState;
    }
    return awaiter;
}

SequenceAwaiter SequencePromise::await_transform(const SequenceHandle& other) {
    return WaitFor(*state, other.State());
}

SequenceAwaiter SequencePromise::await_transform(const AsyncOperation& operation) {
    if (!operation.IsValid()) {
        return NextFrameWait(*this);
    }
    SequenceAwaiter awaiter;
    if (operation.IsDone()) {
        awaiter.ready = true;
        return awaiter;
    }
    awaiter.wait.kind = SequenceWait::Kind::Operation;
    awaiter.wait.operation = operation;
    return awaiter;
}

}  // namespace Engine
