#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Coroutine.h"

// Sequences are the engine's coroutines: a member function returning Sequence that co_awaits the
// waits below. Started with Component::StartSequence, a sequence runs synchronously to its first
// wait and is then resumed by the scheduler once a frame, after the Update pass, when its wait is
// over. The scheduler resumes frames by plain calls (no symmetric transfer), so nesting depth is
// bounded by how deep sequences await each other.
namespace Engine {

class Component;
class SequenceScheduler;

// Waits for the next frame.
struct NextFrame {};
// Waits for this many seconds of scaled time (a time scale of 0 holds it); at least one frame.
struct Seconds {
    double seconds;
};
// Waits for this many seconds of unscaled time; at least one frame.
struct RealSeconds {
    double seconds;
};
// Waits until the condition holds; tested once a frame in the sequence pass.
struct WaitUntil {
    std::function<bool()> condition;
};

struct SequencePromise;
using SequenceFrame = Co::coroutine_handle<SequencePromise>;

struct SequenceState;

struct SequenceWait {
    enum class Kind { None, NextFrame, ScaledTime, UnscaledTime, Sequence, Operation, Condition };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // the frame in which the wait began
    double until = 0.0;
    std::shared_ptr<SequenceState> sequence;
    AsyncOperation operation;
    std::function<bool()> condition;

    // Only a wait on a sequence, an operation or a condition holds more than its kind and times;
    // the others (a frame, a time) are most of a crowd's waits, and these touch only those.
    bool HoldsMore() const {
        return kind == Kind::Sequence || kind == Kind::Operation || kind == Kind::Condition;
    }
    // Back to no wait at all.
    void Clear() {
        if (HoldsMore()) {
            *this = {};
        } else {
            kind = Kind::None;
            frame = 0;
            until = 0.0;
        }
    }
    // Becomes `other`.
    void Take(SequenceWait&& other) {
        if (HoldsMore() || other.HoldsMore()) {
            *this = std::move(other);
        } else {
            kind = other.kind;
            frame = other.frame;
            until = other.until;
        }
    }
};

// Book-keeping of one started sequence; shared by the scheduler and the handles.
struct SequenceState : std::enable_shared_from_this<SequenceState> {
    // What the pass and a resume read come first and together: a crowd's thousands of
    // sequences are read from beyond the cache every frame.
    SequenceFrame frame;  // empty once ended
    SequenceScheduler* scheduler = nullptr;
    bool running = false;        // its code is executing right now
    bool ended = false;          // ran to its end or was stopped; it never resumes again
    bool stopRequested = false;  // stopped while running; ended at its next wait
    // The scheduler's bookkeeping: start order, which wait this is, and whether the sequence
    // is among those looked at every frame (the others sleep on a timer).
    bool polled = false;
    // Polled while it awaits a sequence, and that sequence or this one has changed since the
    // pass last looked: the pass looks again. Unmarked, such a wait cannot be over.
    bool stirred = false;
    std::uint32_t waitSerial = 0;
    std::uint64_t id = 0;
    std::shared_ptr<SequenceState> awaitedChild;  // started by co_await; stopped along with us
    SequenceWait wait;
    Component* owner = nullptr;
    std::vector<std::weak_ptr<SequenceState>> waiters;
    // The owner's live sequences in start order, so that stopping them costs only their number.
    SequenceState* ownerPrev = nullptr;
    SequenceState* ownerNext = nullptr;
};

// A weak reference to a started sequence.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceState> state) : _state(std::move(state)) {}

    bool IsValid() const { return _state != nullptr; }
    bool IsRunning() const { return _state != nullptr && !_state->ended && !_state->stopRequested; }
    bool IsEnded() const { return _state != nullptr && !IsRunning(); }
    void Reset() { _state.reset(); }
    const std::shared_ptr<SequenceState>& State() const { return _state; }
    explicit operator bool() const { return IsValid(); }

private:
    std::shared_ptr<SequenceState> _state;
};

// The coroutine type. Until started it owns its (suspended) frame.
class [[nodiscard]] Sequence {
public:
    using promise_type = SequencePromise;

    Sequence() = default;
    explicit Sequence(SequenceFrame frame) : _frame(frame) {}
    Sequence(Sequence&& other) noexcept : _frame(other._frame) { other._frame = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    explicit operator bool() const { return static_cast<bool>(_frame); }
    SequenceFrame Release() {
        SequenceFrame frame = _frame;
        _frame = {};
        return frame;
    }

private:
    SequenceFrame _frame;
};

// An awaiter that suspends with a prepared wait, or not at all when `ready`.
struct SequenceAwaiter {
    SequenceWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(SequenceFrame frame) noexcept;
    void await_resume() const noexcept {}
};

struct SequencePromise {
    SequenceState* state = nullptr;
    std::exception_ptr exception;

    Sequence get_return_object() { return Sequence(SequenceFrame::from_promise(*this)); }
    Co::suspend_always initial_suspend() noexcept { return {}; }
    Co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    SequenceAwaiter await_transform(NextFrame wait);
    SequenceAwaiter await_transform(Seconds wait);
    SequenceAwaiter await_transform(RealSeconds wait);
    SequenceAwaiter await_transform(WaitUntil wait);
    SequenceAwaiter await_transform(Sequence&& child);
    SequenceAwaiter await_transform(const SequenceHandle& other);
    SequenceAwaiter await_transform(const AsyncOperation& operation);
};

}  // namespace Engine
