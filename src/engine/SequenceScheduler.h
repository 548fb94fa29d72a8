#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Sequence.h"

namespace Engine {

class Time;

// Owns every started sequence and resumes them once a frame.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : _time(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Takes the sequence, runs it up to its first wait and returns its state.
    std::shared_ptr<SequenceState> Start(Sequence sequence, Component* owner);
    void Stop(const std::shared_ptr<SequenceState>& state);
    void StopAllOf(const Component* owner);
    // Lets the owner go before sequences that are still running: those only asked to stop
    // end later, without it.
    void ReleaseOwner(Component& owner);
    // The sequence pass of a frame: resumes each sequence whose wait is over.
    void ResumeReady();
    void StopAll();
    std::size_t Count() const { return _sequences.size(); }
    const Time& GetTime() const { return _time; }

private:
    // A sequence asleep on a clock, woken when the clock reaches `until`.
    struct Timer {
        double until;
        std::uint64_t id;
        std::uint32_t waitSerial;
        std::weak_ptr<SequenceState> state;
    };
    using TimerHeap = std::vector<Timer>;
    // A polled sequence, with what the pass needs to pass it by without reaching into it.
    struct PolledEntry {
        std::uint64_t id;
        bool idle;  // awaiting a sequence that had neither ended nor been asked to stop
        std::shared_ptr<SequenceState> state;
    };

    void Resume(const std::shared_ptr<SequenceState>& state);
    bool IsReady(const SequenceState& state) const;
    void End(SequenceState& state);
    // Files a sequence that has just begun a wait: on its clock's timers, or among the polled.
    void FileWait(const std::shared_ptr<SequenceState>& state);
    PolledEntry MakePolledEntry(std::shared_ptr<SequenceState> state) const;
    // Tells the pass to look at a polled sequence that awaits another: it or that one changed.
    void Stir(SequenceState& state);
    void StirWaitersOf(const SequenceState& awaited);
    bool MayBeStirred(const PolledEntry& entry) const;
    void ForgetSettledStirs();
    void Unlink(SequenceState& state);
    void TakeDueTimers(TimerHeap& heap, double now);
    void RebuildTimersIfStale();

    const Time& _time;
    std::vector<std::shared_ptr<SequenceState>> _sequences;  // every sequence, in start order
    // The sequence pass looks only at these, in start order: the polled ones (every wait but a
    // timed one) and the sleepers whose time has come; the other sleepers cost nothing, and so
    // do polled ones awaiting a sequence until it or they are stirred.
    std::vector<PolledEntry> _polled;
    std::vector<PolledEntry> _passPolled;    // scratch of the pass: what was polled as it began
    std::vector<PolledEntry> _mergedPolled;  // scratch of the pass
    // The stirred sequences and a filter of their ids, so that idle entries are passed by
    // without a look at their sequence.
    std::vector<std::shared_ptr<SequenceState>> _stirred;
    std::array<std::uint64_t, 64> _stirredIds{};
    TimerHeap _scaledTimers;
    TimerHeap _unscaledTimers;
    std::vector<std::shared_ptr<SequenceState>> _due;  // scratch of the pass
    std::uint64_t _nextId = 0;
    bool _compactPending = false;
};

}  // namespace Engine
