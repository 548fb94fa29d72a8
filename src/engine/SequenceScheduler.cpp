#include "engine/SequenceScheduler.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Engine {

namespace {
// Clocks are sums of frame steps; 30 steps of 1/60 s must count as half a second.
constexpr double TIME_EPSILON = 1e-9;

bool IsTimed(const SequenceWait& wait) {
    return wait.kind == SequenceWait::Kind::ScaledTime ||
           wait.kind == SequenceWait::Kind::UnscaledTime;
}

// Earliest time on top; equal times in start order.
bool WakesLater(const auto& a, const auto& b) {
    return a.until > b.until || (a.until == b.until && a.id > b.id);
}

bool IsParked(const SequenceWait& wait) {
    return wait.kind == SequenceWait::Kind::Sequence && wait.sequence != nullptr;
}

bool StartedLater(const auto& a, const auto& b) {
    return a.id < b.id;
}

bool StartedLaterState(const std::shared_ptr<SequenceState>& a,
                       const std::shared_ptr<SequenceState>& b) {
    return a->id < b->id;
}

constexpr std::uint64_t STIR_FILTER_BITS = 64 * 64;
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
    state->id = _nextId++;
    if (owner != nullptr) {
        ++owner->_sequenceCount;
        state->ownerPrev = owner->_lastSequence;
        if (owner->_lastSequence != nullptr) {
            owner->_lastSequence->ownerNext = state.get();
        } else {
            owner->_firstSequence = state.get();
        }
        owner->_lastSequence = state.get();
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
        // Its code is on the stack right now; it ends when it reaches its next wait, before the
        // scheduler is back, and stirs its waiters then.
        state->stopRequested = true;
        return;
    }
    End(*state);
}

void SequenceScheduler::StopAllOf(const Component* owner) {
    if (owner == nullptr) {
        return;
    }
    // In start order, including those that destructors of ending ones start meanwhile. An ended
    // one leaves the list, so the walk goes on from the first one started after it; before that
    // only ones asked to stop are left, and only as many as there are sequences on the stack.
    SequenceState* next = owner->_firstSequence;
    while (next != nullptr) {
        const std::shared_ptr<SequenceState> state = next->shared_from_this();
        Stop(state);
        next = state->ended ? owner->_firstSequence : state->ownerNext;
        while (next != nullptr && next->id <= state->id) {
            next = next->ownerNext;
        }
    }
}

void SequenceScheduler::ReleaseOwner(Component& owner) {
    while (owner._firstSequence != nullptr) {
        SequenceState& state = *owner._firstSequence;
        Unlink(state);
        state.owner = nullptr;
        --owner._sequenceCount;
    }
}

void SequenceScheduler::Unlink(SequenceState& state) {
    Component& owner = *state.owner;
    (state.ownerPrev != nullptr ? state.ownerPrev->ownerNext : owner._firstSequence) =
        state.ownerNext;
    (state.ownerNext != nullptr ? state.ownerNext->ownerPrev : owner._lastSequence) =
        state.ownerPrev;
    state.ownerPrev = nullptr;
    state.ownerNext = nullptr;
}

void SequenceScheduler::StopAll() {
    // Destructors of ending sequences may start new ones; repeat until nothing is left.
    while (!_sequences.empty()) {
        auto sequences = std::move(_sequences);
        _sequences.clear();
        _polled.clear();
        _scaledTimers.clear();
        _unscaledTimers.clear();
        _stirred.clear();
        _stirredIds.fill(0);
        for (const auto& state : sequences) {
            state->running = false;
            End(*state);
        }
    }
}

void SequenceScheduler::ResumeReady() {
    // Sequences started during this pass have already run to their first wait; they are not
    // resumed again until the next frame. The rest are looked at in start order, each when its
    // turn comes, exactly as if the pass walked every sequence.
    _due.clear();
    TakeDueTimers(_scaledTimers, _time.TimeSinceStart());
    TakeDueTimers(_unscaledTimers, _time.UnscaledTime());
    std::sort(_due.begin(), _due.end(), StartedLaterState);
    // The lists swap buffers from pass to pass instead of allocating. Those still polled after
    // their turn are kept in place, at the front of the pass's list.
    std::vector<PolledEntry>& polled = _passPolled;
    polled.swap(_polled);
    _polled.clear();  // what is filed during the pass lands here
    std::size_t p = 0;
    std::size_t kept = 0;
    std::size_t d = 0;
    const SequenceState* last = nullptr;
    while (p < polled.size() || d < _due.size()) {
        const bool takePolled =
            d == _due.size() || (p < polled.size() && polled[p].id <= _due[d]->id);
        if (takePolled && polled[p].idle && !MayBeStirred(polled[p])) {
            // Its wait cannot be over yet, and the sequence it awaits will stir it.
            last = polled[p].state.get();
            if (kept != p) {
                polled[kept] = std::move(polled[p]);
            }
            ++kept;
            ++p;
            continue;
        }
        std::shared_ptr<SequenceState> state =
            takePolled ? std::move(polled[p++].state) : _due[d++];
        if (state.get() == last) {
            continue;  // a polled sequence whose timer also came due
        }
        last = state.get();
        if (!state->ended && !state->running && IsReady(*state)) {
            Resume(state);
        }
        if (!takePolled) {
            continue;  // a woken sleeper: its next wait filed it already
        }
        state->stirred = false;
        if (!state->ended && !IsTimed(state->wait)) {
            polled[kept++] = MakePolledEntry(std::move(state));
        } else {
            state->polled = false;
        }
    }
    polled.resize(kept);
    // Filed during the pass: woken sleepers now polled, and sequences started meanwhile.
    if (_polled.empty()) {
        _polled.swap(polled);
    } else {
        std::sort(_polled.begin(), _polled.end(), StartedLater<PolledEntry, PolledEntry>);
        std::vector<PolledEntry>& merged = _mergedPolled;
        merged.reserve(polled.size() + _polled.size());
        std::merge(std::make_move_iterator(polled.begin()), std::make_move_iterator(polled.end()),
                   std::make_move_iterator(_polled.begin()), std::make_move_iterator(_polled.end()),
                   std::back_inserter(merged), StartedLater<PolledEntry, PolledEntry>);
        _polled.swap(merged);
        merged.clear();
    }
    polled.clear();
    ForgetSettledStirs();
    if (_compactPending) {
        std::erase_if(_sequences, [](const auto& state) { return state->ended; });
        _compactPending = false;
        RebuildTimersIfStale();
    }
}

void SequenceScheduler::TakeDueTimers(TimerHeap& heap, double now) {
    const std::int64_t frame = _time.FrameCount();
    std::vector<Timer> notYet;  // begun this frame: every wait lasts at least one frame
    while (!heap.empty() && now + TIME_EPSILON >= heap.front().until) {
        std::pop_heap(heap.begin(), heap.end(), WakesLater<Timer, Timer>);
        Timer timer = std::move(heap.back());
        heap.pop_back();
        std::shared_ptr<SequenceState> state = timer.state.lock();
        if (state == nullptr || state->ended || state->waitSerial != timer.waitSerial ||
            !IsTimed(state->wait)) {
            continue;  // it ended, or went on to another wait
        }
        if (state->wait.frame >= frame) {
            notYet.push_back(std::move(timer));
            continue;
        }
        _due.push_back(std::move(state));
    }
    for (Timer& timer : notYet) {
        heap.push_back(std::move(timer));
        std::push_heap(heap.begin(), heap.end(), WakesLater<Timer, Timer>);
    }
}

void SequenceScheduler::FileWait(const std::shared_ptr<SequenceState>& state) {
    ++state->waitSerial;
    if (IsTimed(state->wait)) {
        TimerHeap& heap =
            state->wait.kind == SequenceWait::Kind::ScaledTime ? _scaledTimers : _unscaledTimers;
        heap.push_back({state->wait.until, state->id, state->waitSerial, state});
        std::push_heap(heap.begin(), heap.end(), WakesLater<Timer, Timer>);
    } else if (!state->polled) {
        state->polled = true;
        _polled.push_back(MakePolledEntry(state));
    }
}

SequenceScheduler::PolledEntry SequenceScheduler::MakePolledEntry(
    std::shared_ptr<SequenceState> state) const {
    const std::uint64_t id = state->id;
    const bool idle = IsParked(state->wait) && !IsReady(*state);
    return {id, idle, std::move(state)};
}

void SequenceScheduler::Stir(SequenceState& state) {
    if (!state.polled || state.stirred) {
        return;
    }
    state.stirred = true;
    _stirred.push_back(state.shared_from_this());
    const std::uint64_t bit = state.id % STIR_FILTER_BITS;
    _stirredIds[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

void SequenceScheduler::StirWaitersOf(const SequenceState& awaited) {
    for (const auto& weak : awaited.waiters) {
        const std::shared_ptr<SequenceState> waiter = weak.lock();
        if (waiter != nullptr && waiter->wait.kind == SequenceWait::Kind::Sequence &&
            waiter->wait.sequence.get() == &awaited) {
            waiter->scheduler->Stir(*waiter);
        }
    }
}

bool SequenceScheduler::MayBeStirred(const PolledEntry& entry) const {
    const std::uint64_t bit = entry.id % STIR_FILTER_BITS;
    return ((_stirredIds[bit / 64] >> (bit % 64)) & 1) != 0 && entry.state->stirred;
}

void SequenceScheduler::ForgetSettledStirs() {
    // Those the pass looked at are settled; the others (behind its place, or filed during it)
    // are looked at in the next.
    std::erase_if(_stirred, [](const auto& state) { return !state->stirred; });
    _stirredIds.fill(0);
    for (const auto& state : _stirred) {
        const std::uint64_t bit = state->id % STIR_FILTER_BITS;
        _stirredIds[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

void SequenceScheduler::RebuildTimersIfStale() {
    // Timers of sequences that ended early stay until their time; drop them when they pile up.
    if (_scaledTimers.size() + _unscaledTimers.size() <= 2 * _sequences.size() + 64) {
        return;
    }
    auto keep = [](TimerHeap& heap) {
        std::erase_if(heap, [](const Timer& timer) {
            const std::shared_ptr<SequenceState> state = timer.state.lock();
            return state == nullptr || state->ended || state->waitSerial != timer.waitSerial;
        });
        std::make_heap(heap.begin(), heap.end(), WakesLater<Timer, Timer>);
    };
    keep(_scaledTimers);
    keep(_unscaledTimers);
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
    state->wait.Clear();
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
        FileWait(state);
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
        Unlink(state);
    }
    if (IsParked(state.wait)) {
        Stir(state);  // for the pass to let go of it
    }
    // Before a natural end resumes them: one whose turn is still ahead in the pass then has
    // its next wait looked at in it.
    StirWaitersOf(state);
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
