#include "pathfinding/Pathfinder.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/PathFollower.h"

namespace Pathfinding {

namespace {
// The one running instance, as game code expects to reach it from anywhere; set in Awake and
// cleared when that instance goes.
Pathfinder* g_active = nullptr;

// How many equal steps the followers take in a frame of `dt` seconds.
int FollowerStepCount(float dt) {
    // Written as a negation so that a NaN frame time also gives one step instead of reaching the
    // cast. A dt of 0 gives one step too, in which followers still plan but do not move.
    if (!(dt > Pathfinder::MAX_FOLLOWER_STEP)) {
        return 1;
    }
    // The slack keeps a frame of a whole number of steps (0.2 s is six) from getting one more
    // through rounding.
    constexpr float SLACK = 1.0e-4f;
    // A frame of 0.21 s is 6.3 steps long and is rounded up to seven steps of 0.03 s, so no step
    // exceeds the maximum by more than the slack.
    return static_cast<int>(std::ceil(dt / Pathfinder::MAX_FOLLOWER_STEP - SLACK));
}
}  // namespace

Pathfinder::Pathfinder(int width, int height, float columnPitch, float rowPitch)
    : _graph(width, height, columnPitch, rowPitch) {
    _graph.SetLocked(true);
}

Pathfinder::~Pathfinder() {
    // A newer Pathfinder may have taken over in Awake already; its registration must survive the
    // end of this one.
    if (g_active == this) {
        g_active = nullptr;
    }
}

Pathfinder* Pathfinder::Active() {
    return g_active;
}

void Pathfinder::Awake() {
    if (g_active != nullptr && g_active != this) {
        // Routine when a scene is reloaded: the new copy wakes before the old one goes.
        Engine::LogInfo("Pathfinding: the Pathfinder on '{}' replaces the one on '{}'",
                        Object().Name(), g_active->Object().Name());
    }
    g_active = this;
}

void Pathfinder::OnDetach() {
    if (g_active == this) {
        g_active = nullptr;
    }
    for (PathFollower* follower : _followers) {
        if (follower != nullptr) {
            follower->SetPathfinder(nullptr);
        }
    }
    _followers.clear();
    if (!_workItems.empty()) {
        Engine::LogWarning("Pathfinding: {} work items dropped with the Pathfinder on '{}'",
                           _workItems.size(), Object().Name());
        _workItems.clear();
    }
    // Waiting searches end in error rather than leave their sequences waiting for ever.
    auto searches = std::move(_searches);
    _searches.clear();
    for (const auto& search : searches) {
        search->done = true;
        search->error = true;
        search->completion.Complete();
    }
}

bool Pathfinder::ResizeGraph(int width, int height, float columnPitch, float rowPitch) {
    if (!_graph.ChangesAllowed()) {
        Engine::LogError(
            "Pathfinding: ResizeGraph refused: the graph only changes inside a work item");
        return false;
    }
    // The assignment replaces the whole graph, including its bookkeeping. The depth is carried
    // over so that the EndChanges of the running pass still matches its BeginChanges, and the
    // version goes one up from the old one, so that followers re-plan and the recent searches are
    // dropped.
    const int depth = _graph._changeDepth;
    const std::uint64_t version = _graph.Version();
    _graph = HexGridGraph(width, height, columnPitch, rowPitch);
    _graph._locked = true;
    _graph._changeDepth = depth;
    _graph._version = version + 1;
    return true;
}

WorkItem Pathfinder::AddWorkItem(std::function<void()> body) {
    auto state = std::make_shared<WorkItem::State>();
    state->body = std::move(body);
    _workItems.push_back(state);
    return WorkItem(std::move(state));
}

PathSearch Pathfinder::StartMultiTargetSearch(const glm::vec3& start,
                                              std::vector<glm::vec3> targets, bool atFront) {
    auto state = std::make_shared<PathSearch::State>();
    state->start = start;
    state->targets = std::move(targets);
    if (atFront) {
        _searches.push_front(state);
    } else {
        _searches.push_back(state);
    }
    return PathSearch(std::move(state));
}

void Pathfinder::Flush() {
    if (_runningWorkItems || _runningSearches || _movingFollowers) {
        Engine::LogError("Pathfinding: Flush refused while the Pathfinder is already running");
        return;
    }
    RunWorkItems();
    // A limit of 0 runs all the searches queued at this moment.
    RunSearches(0);
}

std::size_t Pathfinder::FollowerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_followers.begin(), _followers.end(),
                      [](const PathFollower* follower) { return follower != nullptr; }));
}

void Pathfinder::Update() {
    RunWorkItems();
    RunSearches(static_cast<std::size_t>(_maxSearchesPerFrame));
}

void Pathfinder::LateUpdate() {
    const float dt = GetRuntime().GetTime().DeltaTime();
    const int steps = FollowerStepCount(dt);
    for (int i = 0; i < steps; ++i) {
        MoveFollowers(dt / static_cast<float>(steps));
    }
}

void Pathfinder::RunWorkItems() {
    if (_runningWorkItems) {
        return;  // a work item queued another: it runs in this same pass
    }
    _runningWorkItems = true;
    _graph.BeginChanges();
    while (!_workItems.empty()) {
        // Taken off the queue before it runs, because the body may add further items; the local
        // pointer keeps the state alive even if the caller dropped its handle.
        std::shared_ptr<WorkItem::State> item = std::move(_workItems.front());
        _workItems.pop_front();
        try {
            if (item->body) {
                item->body();
            }
        } catch (const std::exception& error) {
            Engine::LogError("Pathfinding: a work item failed: {}", error.what());
        } catch (...) {
            Engine::LogError("Pathfinding: a work item failed with an unknown exception");
        }
        // A body that threw gets here as well, so a failed item still counts as done and its
        // waiters go on.
        item->body = nullptr;  // let go of what it captured
        item->done = true;
        item->completion.Complete();
    }
    _graph.EndChanges();
    _runningWorkItems = false;
}

void Pathfinder::RunSearches(std::size_t limit) {
    if (_runningSearches) {
        return;
    }
    _runningSearches = true;
    // Searches queued by a completion call-back wait for the next pass, so a call-back that keeps
    // queueing cannot hold the frame.
    std::size_t count = _searches.size();
    if (limit > 0) {
        count = std::min(count, limit);
    }
    // The queue is tested on each round because a completion may run code that empties it, as
    // OnDetach does.
    for (std::size_t i = 0; i < count && !_searches.empty(); ++i) {
        std::shared_ptr<PathSearch::State> search = std::move(_searches.front());
        _searches.pop_front();
        RunSearch(*search);
    }
    _runningSearches = false;
}

void Pathfinder::RunSearch(PathSearch::State& search) {
    if (_recentSearchesVersion != _graph.Version() ||
        _recentSearches.size() >= MAX_RECENT_SEARCHES) {
        _recentSearches.clear();
        _recentSearchesVersion = _graph.Version();
    }
    const int startNode = _graph.NearestNode(search.start);
    _targetNodes.clear();
    for (const glm::vec3& target : search.targets) {
        _targetNodes.push_back(_graph.NearestNode(target));
    }
    const auto recent = _recentSearches.find(startNode);
    if (recent != _recentSearches.end() && recent->second.targetNodes == _targetNodes) {
        search.paths = recent->second.paths;
        search.error = false;
    } else {
        auto paths = std::make_shared<std::vector<std::vector<glm::vec3>>>();
        search.error = !_search.FindPaths(_graph, search.start, search.targets, *paths);
        search.paths = std::move(paths);
        if (!search.error) {
            RecentSearch& entry = _recentSearches[startNode];
            entry.targetNodes = _targetNodes;
            entry.paths = search.paths;
        }
    }
    search.done = true;
    search.completion.Complete();
}

void Pathfinder::AddFollower(PathFollower& follower) {
    follower._pathfinderSlot = _followers.size();
    _followers.push_back(&follower);
    follower.SetPathfinder(this);
}

void Pathfinder::RemoveFollower(PathFollower& follower) {
    // Its own slot, so that a crowd leaving costs each follower one step, not a walk over all.
    const std::size_t slot = follower._pathfinderSlot;
    if (slot < _followers.size() && _followers[slot] == &follower) {
        _followers[slot] = nullptr;
    } else {
        std::replace(_followers.begin(), _followers.end(), &follower,
                     static_cast<PathFollower*>(nullptr));
    }
    _followersLeft = true;
    follower.SetPathfinder(nullptr);
}

void Pathfinder::MoveFollowers(float dt) {
    _movingFollowers = true;
    if (_followersLeft) {
        _followers.erase(std::remove(_followers.begin(), _followers.end(), nullptr),
                         _followers.end());
        for (std::size_t i = 0; i < _followers.size(); ++i) {
            _followers[i]->_pathfinderSlot = i;
        }
        _followersLeft = false;
    }
    // A step moves the objects of this Pathfinder's active followers (and with them whatever
    // lies under those). Asked as the followers plan, which changes nobody's activity, so the
    // crowd is walked once to plan rather than once more to find who steps.
    _frames.Begin([this](const Engine::SceneObject& object) {
        const std::vector<PathFollower*> followers = object.GetComponents<PathFollower>();
        return std::any_of(
            followers.begin(), followers.end(), [this](const PathFollower* follower) {
                return follower->_pathfinder == this && follower->IsActiveAndEnabled();
            });
    });
    // What the avoidance reads of each follower is taken right after it plans and the new
    // velocities are handed over as each moves: a crowd of thousands is read from beyond the
    // cache, so each walk over it counts.
    _stepping.clear();
    _avoiding.clear();
    _avoidingIndex.clear();
    for (PathFollower* follower : _followers) {
        if (!follower->IsActiveAndEnabled()) {
            follower->Rest();
            continue;
        }
        _stepping.push_back(follower);
        follower->Plan(_graph, _routeSearch, _frames, dt);
        if (follower->useLocalAvoidance) {
            _avoidingIndex.push_back(static_cast<int>(_avoiding.size()));
            _avoiding.push_back(follower->AvoidanceView(_graph));
        } else {
            _avoidingIndex.push_back(-1);
        }
    }
    LocalAvoidanceSimulator* simulator = LocalAvoidanceSimulator::Active();
    const bool avoided = simulator != nullptr && simulator->IsActiveAndEnabled() && dt > 0.0f;
    if (avoided) {
        simulator->Solve(_avoiding, _graph, dt);
    }
    for (std::size_t i = 0; i < _stepping.size(); ++i) {
        PathFollower* follower = _stepping[i];
        if (avoided && _avoidingIndex[i] >= 0) {
            follower->_avoidedVelocity =
                simulator->NewVelocity(static_cast<std::size_t>(_avoidingIndex[i]));
            follower->_hasAvoidedVelocity = true;
        }
        follower->Move(_graph, _frames, dt);
    }
    _movingFollowers = false;
}

}  // namespace Pathfinding
