#pragma once

#include <functional>
#include <memory>

#include "engine/AsyncOperation.h"

namespace Pathfinding {

class Pathfinder;

// A closure queued with the Pathfinder to change the graph; copies share one item. It reads done
// once its body has run (or thrown: the error is logged). A sequence waits for it with
// `co_await item.Completion()` (or simply `co_await item`).
class WorkItem {
public:
    WorkItem() = default;

    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return _state != nullptr && _state->done; }

    Engine::AsyncOperation Completion() const {
        return _state != nullptr ? _state->completion : Engine::AsyncOperation();
    }
    operator Engine::AsyncOperation() const { return Completion(); }

private:
    friend class Pathfinder;

    struct State {
        std::function<void()> body;
        Engine::AsyncOperation completion = Engine::AsyncOperation::Create();
        bool done = false;
    };
    explicit WorkItem(std::shared_ptr<State> state) : _state(std::move(state)) {}

    std::shared_ptr<State> _state;
};

}  // namespace Pathfinding
