#pragma once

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
    // The sequence pass of a frame: resumes each sequence whose wait is over.
    void ResumeReady();
    void StopAll();
    std::size_t Count() const { return _sequences.size(); }
    const Time& GetTime() const { return _time; }

private:
    void Resume(const std::shared_ptr<SequenceState>& state);
    bool IsReady(const SequenceState& state) const;
    void End(SequenceState& state);

    const Time& _time;
    std::vector<std::shared_ptr<SequenceState>> _sequences;
    bool _compactPending = false;
};

}  // namespace Engine
