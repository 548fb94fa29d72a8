#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "pathfinding/GridSearch.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/ParentFrames.h"
#include "pathfinding/PathSearch.h"
#include "pathfinding/WorkItem.h"

namespace Pathfinding {

class PathFollower;

// The running instance of the path-finding package: a component placed in the scene that owns
// the hexagonal grid graph, runs the queued work items and path searches, and moves the path
// followers. The most recently awakened one is Active() until it goes away.
//
// Its frame:
//   Update      work items (queue order, the graph open for changes), then the searches that
//               were waiting when the pass began (queue order, at most MaxSearchesPerFrame). A
//               sequence sees their completion in the same frame's sequence pass.
//   LateUpdate  the followers plan their routes (after the work items, so a closed node is
//               seen the frame it closes), the local-avoidance simulator picks their velocities,
//               and they move by the scaled frame time; a frame longer than MAX_FOLLOWER_STEP
//               is walked in equal steps no longer than it.
// Work items and searches queued during the sequence pass therefore run in the next frame.
class Pathfinder : public Engine::Component {
public:
    // A graph of width x height nodes, all unwalkable until a work item opens them.
    explicit Pathfinder(int width = 0, int height = 0,
                        float columnPitch = HexGridGraph::DEFAULT_COLUMN_PITCH,
                        float rowPitch = HexGridGraph::DEFAULT_ROW_PITCH);
    ~Pathfinder() override;

    static Pathfinder* Active();

    // The longest step the followers take. Steering and avoidance are tuned for steps of a frame
    // at 30 to 60 frames a second: in one long step a follower would take its whole turn toward
    // a new waypoint at once, which the avoidance reads as being blocked and answers with a
    // sideways turn, so that followers circle their waypoints instead of reaching them.
    static constexpr float MAX_FOLLOWER_STEP = 1.0f / 30.0f;

    HexGridGraph& Graph() { return _graph; }
    const HexGridGraph& Graph() const { return _graph; }
    // Replaces the graph with a new all-unwalkable one; a graph change like any other, so only
    // inside a work item.
    bool ResizeGraph(int width, int height, float columnPitch = HexGridGraph::DEFAULT_COLUMN_PITCH,
                     float rowPitch = HexGridGraph::DEFAULT_ROW_PITCH);

    // Queues `body` to run on the main thread in the next work-item pass, before any search of
    // that frame. The graph accepts changes only while a body runs.
    WorkItem AddWorkItem(std::function<void()> body);
    bool IsRunningWorkItem() const { return _runningWorkItems; }

    // Queues a search from `start` to every target (behind the waiting ones, or ahead of them
    // with `atFront`); see PathSearch for the result.
    PathSearch StartMultiTargetSearch(const glm::vec3& start, std::vector<glm::vec3> targets,
                                      bool atFront = false);
    // 0 (the default) runs every waiting search each frame.
    void SetMaxSearchesPerFrame(int count) { _maxSearchesPerFrame = count < 0 ? 0 : count; }
    int MaxSearchesPerFrame() const { return _maxSearchesPerFrame; }

    std::size_t PendingWorkItemCount() const { return _workItems.size(); }
    std::size_t PendingSearchCount() const { return _searches.size(); }

    // Runs every waiting work item and then every waiting search now, for tools and tests that
    // cannot wait for the frame. Refused (logged) from inside a work item.
    void Flush();

    // The followers that step with this instance, in the order they joined.
    std::size_t FollowerCount() const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDetach() override;

private:
    friend class PathFollower;

    void RunWorkItems();
    void RunSearches(std::size_t limit);
    void RunSearch(PathSearch::State& search);
    void MoveFollowers(float dt);
    void AddFollower(PathFollower& follower);
    void RemoveFollower(PathFollower& follower);

    // A search's paths depend only on the graph, its start node and its target nodes, so the
    // searches from one node to the same targets between two graph changes share one run (the
    // enemies spawned on one cell, those standing on one cell after a shot).
    struct RecentSearch {
        std::vector<int> targetNodes;
        std::shared_ptr<const std::vector<std::vector<glm::vec3>>> paths;
    };
    // Bounds the memory the shared runs hold; past it they start over.
    static constexpr std::size_t MAX_RECENT_SEARCHES = 256;

    HexGridGraph _graph;
    GridSearch _search;
    std::unordered_map<int, RecentSearch> _recentSearches;  // by start node
    std::uint64_t _recentSearchesVersion = 0;
    std::vector<int> _targetNodes;
    GridSearch _routeSearch;
    std::deque<std::shared_ptr<WorkItem::State>> _workItems;
    std::deque<std::shared_ptr<PathSearch::State>> _searches;
    std::vector<PathFollower*> _followers;  // null where one left since the last step
    bool _followersLeft = false;
    std::vector<PathFollower*> _stepping;
    std::vector<AvoidingFollower> _avoiding;
    std::vector<int> _avoidingIndex;  // per stepping follower: its place in _avoiding, or -1
    ParentFrames _frames;             // of the step the followers take
    int _maxSearchesPerFrame = 0;
    bool _runningWorkItems = false;
    bool _runningSearches = false;
    bool _movingFollowers = false;
};

}  // namespace Pathfinding
