#include "engine/SequenceScheduler.h"

#include <exception>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Engine {

namespace {
// Clocks are sums of frame steps; 30 steps of 1/60 s must count as half a second.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    StopAll();
}

std::shared_ptr<SequenceState> SequenceScheduler::Start(Sequence sequence, Component* owner) {
    auto state = std::make_shared<SequenceState>();
    state->frame = sequence.Release();
    state->owner = owner;
    state->scheduler = this;
    state->frame.promise().state = state.get();
    if (owner != nullptr) {
        ++owner->_sequenceCount;
    }
    _sequences.push_back(state);
    Resume(state);
    return state;
}

void SequenceScheduler::Stop(const std::shared_ptr<SequenceState>& state) {
    if (state == nullptr || state->ended || state->scheduler != this) {
        return;
    }
    if (state->running) {
        // Its code is on the stack right now; it ends when it reaches its next wait.
        state->stopRequested = true;
        return;
    }
    End(*state);
}

void SequenceScheduler::StopAllOf(const Component* owner) {
    if (owner == nullptr || owner->_sequenceCount == 0) {
        return;
    }
    // End() may start or stop other sequences through destructors; walk by index.
    for (std::size_t i = 0; i < _sequences.size() && owner->_sequenceCount > 0; ++i) {
        auto state = _sequences[i];
        if (state->owner == owner) {
            Stop(state);
        }
    }
}

void SequenceScheduler::StopAll() {
    // Destructors of ending sequences may start new ones; repeat until nothing is left.
    while (!_sequences.empty()) {
        auto sequences = std::move(_sequences);
        _sequences.clear();
        for (const auto& state : sequences) {
            state->running = false;
            End(*state);
        }
    }
}

void SequenceScheduler::ResumeReady() {
    // Sequences started during this pass have already run to their first wait; they are not
    // resumed again until the next frame.
    const std::size_t count = _sequences.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto state = _sequences[i];
        if (!state->ended && !state->running && IsReady(*state)) {
            Resume(state);
        }
    }
    if (_compactPending) {
        std::erase_if(_sequences, [](const auto& state) { return state->ended; });
        _compactPending = false;
    }
}

bool SequenceScheduler::IsReady(const SequenceState& state) const {
    const SequenceWait& wait = state.wait;
    switch (wait.kind) {
        case SequenceWait::Kind::None:
            return true;
        case SequenceWait::Kind::NextFrame:
            return _time.FrameCount() > wait.frame;
        case SequenceWait::Kind::ScaledTime:
            return _time.FrameCount() > wait.frame &&
                   _time.TimeSinceStart() + TIME_EPSILON >= wait.until;
        case SequenceWait::Kind::UnscaledTime:
            return _time.FrameCount() > wait.frame &&
                   _time.UnscaledTime() + TIME_EPSILON >= wait.until;
        case SequenceWait::Kind::Sequence:
            return wait.sequence == nullptr || wait.sequence->ended || wait.sequence->stopRequested;
        case SequenceWait::Kind::Operation:
            return wait.operation.IsDone();
        case SequenceWait::Kind::Condition:
            try {
                return wait.condition();
            } catch (const std::exception& error) {
                LogError("Exception in a sequence's wait condition: {}", error.what());
                return true;
            }
    }
    return true;
}

void SequenceScheduler::Resume(const std::shared_ptr<SequenceState>& state) {
    state->wait = {};
    state->awaitedChild.reset();
    state->running = true;
    state->frame.resume();
    state->running = false;

    SequencePromise& promise = state->frame.promise();
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& error) {
            const char* owner =
                state->owner != nullptr ? state->owner->Object().Name().c_str() : "";
            LogError("Exception in a sequence on '{}': {}", owner, error.what());
        } catch (...) {
            LogError("Unknown exception in a sequence");
        }
        End(*state);
        return;
    }
    if (!state->frame.done() && !state->stopRequested) {
        return;
    }
    const bool finishedNaturally = state->frame.done();
    End(*state);
    if (!finishedNaturally) {
        return;
    }
    // Whoever waits on this sequence goes on in the same frame, as if the wait were a call.
    auto waiters = std::move(state->waiters);
    for (const auto& weak : waiters) {
        auto waiter = weak.lock();
        if (waiter != nullptr && !waiter->ended && !waiter->running &&
            waiter->wait.kind == SequenceWait::Kind::Sequence && waiter->wait.sequence == state) {
            Resume(waiter);
        }
    }
}

void SequenceScheduler::End(SequenceState& state) {
    if (state.ended) {
        return;
    }
    state.ended = true;
    _compactPending = true;
    if (state.owner != nullptr) {
        --state.owner->_sequenceCount;
    }
    auto child = std::move(state.awaitedChild);
    if (child != nullptr) {
        Stop(child);
    }
    SequenceFrame frame = state.frame;
    state.frame = {};
    state.wait = {};
    if (frame) {
        frame.destroy();  // runs the destructors of the sequence's locals
    }
}

}  // namespace Engine
