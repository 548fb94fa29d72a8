#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/AsyncOperation.h"

namespace Pathfinding {

class Pathfinder;

// A multi-target path search queued with the Pathfinder; copies share one search. A sequence
// waits for it with `co_await search.Completion()` (or simply `co_await search`).
class PathSearch {
public:
    PathSearch() = default;

    // False for a default-made handle that names no search.
    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return _state != nullptr && _state->done; }
    // Set once done when the search could not run: its start is not on a walkable node, the graph
    // is empty, or the Pathfinder went away before running it.
    bool Error() const { return _state != nullptr && _state->error; }

    // An empty handle reads as a search with no start, no targets and no paths.
    const glm::vec3& Start() const { return Read().start; }
    const std::vector<glm::vec3>& Targets() const { return Read().targets; }
    // Once done without error: one list per target, in target order, holding the world positions
    // of the nodes from the node nearest the start to the node nearest that target. The list of a
    // target that cannot be reached is empty. No lists at all on error or before completion.
    const std::vector<std::vector<glm::vec3>>& Paths() const {
        static const std::vector<std::vector<glm::vec3>> NONE;
        const State& state = Read();
        return state.paths != nullptr ? *state.paths : NONE;
    }
    bool IsReached(std::size_t target) const {
        return IsDone() && target < Paths().size() && !Paths()[target].empty();
    }

    Engine::AsyncOperation Completion() const {
        return _state != nullptr ? _state->completion : Engine::AsyncOperation();
    }
    // Lets a sequence `co_await` the handle itself.
    operator Engine::AsyncOperation() const { return Completion(); }

private:
    friend class Pathfinder;

    struct State {
        glm::vec3 start{0.0f};
        std::vector<glm::vec3> targets;
        // Shared with the searches from the same node to the same targets: a crowd spawned on
        // one cell reads one copy.
        std::shared_ptr<const std::vector<std::vector<glm::vec3>>> paths;
        Engine::AsyncOperation completion = Engine::AsyncOperation::Create();
        bool done = false;
        bool error = false;
    };
    explicit PathSearch(std::shared_ptr<State> state) : _state(std::move(state)) {}
    const State& Read() const {
        static const State EMPTY;
        return _state != nullptr ? *_state : EMPTY;
    }

    std::shared_ptr<State> _state;
};

}  // namespace Pathfinding
