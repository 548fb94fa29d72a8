#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// An engine operation that finishes on a later frame (a scene load or unload). Copies share one
// state. An empty operation stands for "nothing was started"; a sequence that waits on one waits a
// single frame and goes on.
class AsyncOperation {
public:
    AsyncOperation() = default;
    static AsyncOperation Create() {
        AsyncOperation op;
        op._state = std::make_shared<State>();
        return op;
    }

    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return _state != nullptr && _state->done; }
    float Progress() const { return _state == nullptr ? 0.0f : (_state->done ? 1.0f : 0.0f); }
    // Runs `callback` when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> callback) {
        if (_state == nullptr) {
            return;
        }
        if (_state->done) {
            callback();
        } else {
            _state->completed.push_back(std::move(callback));
        }
    }
    void Complete() {
        if (_state == nullptr || _state->done) {
            return;
        }
        _state->done = true;
        auto callbacks = std::move(_state->completed);
        for (auto& callback : callbacks) {
            callback();
        }
    }

private:
    struct State {
        bool done = false;
        std::vector<std::function<void()>> completed;
    };
    std::shared_ptr<State> _state;
};

}  // namespace Engine
