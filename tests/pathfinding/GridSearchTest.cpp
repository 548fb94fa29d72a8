/*
 * Compares the routes of GridSearch, point for point, with those of a deliberately simple
 * reference. The reference floods the board breadth first from the start, then walks back from
 * each target along falling distances, so the choice among equally short routes is fixed by the
 * neighbour order alone. One search object and one result vector serve all boards, so anything
 * left over from an earlier board or run would show as a wrong route. Walls, starts and targets
 * come from one generator with a fixed seed, so an added or removed draw changes every one after
 * it.
 */
#include <deque>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/GridSearch.h"
#include "pathfinding/HexGridGraph.h"

using Pathfinding::GridSearch;
using Pathfinding::HexGridGraph;

namespace {

// Also marks a node as not yet seen during the flood; being below 0, it cannot be mistaken for a
// real distance.
constexpr int FAR_AWAY = -1;

// Steps from `start` to every node by a plain queue, FAR_AWAY where it cannot go.
std::vector<int> QueueDistances(const HexGridGraph& graph, int start) {
    std::vector<int> distance(static_cast<std::size_t>(graph.NodeCount()), FAR_AWAY);
    std::deque<int> queue{start};
    distance[static_cast<std::size_t>(start)] = 0;
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        const glm::ivec2 cell = graph.CellOf(node);
        for (const glm::ivec2& step : HexGridGraph::NeighbourCells(cell.x, cell.y)) {
            // Has to come before the lookup below: a cell off the grid is refused here too, and it
            // has no entry in the table.
            if (!graph.IsWalkableAt(step.x, step.y)) {
                continue;
            }
            int& d = distance[static_cast<std::size_t>(graph.NodeAt(step.x, step.y))];
            // The queue hands out nodes in order of rising distance, so the first value written is
            // the shortest and a node is queued at most once.
            if (d == FAR_AWAY) {
                d = distance[static_cast<std::size_t>(node)] + 1;
                queue.push_back(graph.NodeAt(step.x, step.y));
            }
        }
    }
    return distance;
}

// The route walked back from `target`, always to the first neighbour p0..p5 one step nearer.
std::vector<glm::vec3> ReferencePath(const HexGridGraph& graph, const std::vector<int>& distance,
                                     int target) {
    std::vector<glm::vec3> path;
    // The flood never enters a wall, so a walled target ends here just as a cut-off one does, with
    // an empty path.
    if (distance[static_cast<std::size_t>(target)] == FAR_AWAY) {
        return path;
    }
    int node = target;
    path.push_back(graph.NodePosition(node));
    // Ends at the start, the one node with distance 0. From a target 2 steps away the walk looks
    // for 1, then 0, and the path holds three points; a target equal to the start gives one point.
    while (distance[static_cast<std::size_t>(node)] > 0) {
        const glm::ivec2 cell = graph.CellOf(node);
        // Never below 0 inside the loop, so it cannot match FAR_AWAY. A node at distance d was
        // first reached from one at d - 1, hence some neighbour matches and the walk moves on.
        const int wanted = distance[static_cast<std::size_t>(node)] - 1;
        for (const glm::ivec2& step : HexGridGraph::NeighbourCells(cell.x, cell.y)) {
            const int before = graph.NodeAt(step.x, step.y);
            if (before != HexGridGraph::NO_NODE &&
                distance[static_cast<std::size_t>(before)] == wanted) {
                node = before;
                break;
            }
        }
        path.insert(path.begin(), graph.NodePosition(node));
    }
    return path;
}

}  // namespace

// One search object runs over boards of many sizes in turn (large before small and back), with
// random walls, starts and targets, and must give exactly the reference's routes every time.
TEST(GridSearchTest, FindPathsMatchesAPlainQueueSearchWithTheSameTieRule) {
    struct Case {
        int width;
        int height;
        int wallPercent;
    };
    const std::vector<Case> cases = {
        {17, 17, 20}, {40, 41, 30},  {1, 100, 0},    {128, 128, 0},  {63, 63, 25},  {64, 64, 10},
        {3, 200, 20}, {65, 65, 35},  {128, 128, 30}, {20, 127, 15},  {129, 129, 5}, {200, 200, 25},
        {41, 40, 0},  {33, 129, 45}, {150, 192, 20}, {17, 17, 0},    {90, 193, 30}, {128, 17, 10},
        {2, 64, 40},  {200, 200, 0}, {256, 256, 0},  {256, 256, 30}, {300, 300, 0}, {300, 300, 20},
        {7, 300, 10}, {60, 257, 40}, {300, 40, 15},  {1, 300, 0},    {31, 320, 5},  {256, 256, 10},
    };
    std::mt19937 random(128);
    GridSearch search;
    std::vector<std::vector<glm::vec3>> paths;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(testing::Message() << "case " << index << ": " << c.width << "x" << c.height
                                        << ", " << c.wallPercent << "% walls");
        HexGridGraph graph(c.width, c.height);
        graph.SetAllWalkable(true);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int node = 0; node < graph.NodeCount(); ++node) {
            // Draws run from 0 to 99, so 20 percent closes on the values 0 to 19, and 0 percent
            // closes nothing.
            if (percent(random) < c.wallPercent) {
                graph.SetWalkable(node, false);
            }
        }
        std::uniform_int_distribution<int> anyNode(0, graph.NodeCount() - 1);
        // A cell ringed by walls: open, but nothing reaches it from outside.
        const int pocket = anyNode(random);
        graph.SetWalkable(pocket, true);
        const glm::ivec2 pocketCell = graph.CellOf(pocket);
        for (const glm::ivec2& ring : HexGridGraph::NeighbourCells(pocketCell.x, pocketCell.y)) {
            if (graph.Contains(ring.x, ring.y)) {
                graph.SetWalkableAt(ring.x, ring.y, false);
            }
        }

        for (int run = 0; run < 4; ++run) {
            int start = anyNode(random);
            // The pocket is open as well, but from inside it every other target would be out of
            // reach.
            while (!graph.IsWalkable(start) || start == pocket) {
                start = anyNode(random);
            }
            // The start must give a path of one point and the pocket an empty one; the shuffle
            // moves both cases around the list.
            std::vector<int> targetNodes = {start, pocket};
            for (int i = 0; i < 14; ++i) {
                targetNodes.push_back(anyNode(random));  // walls among them
            }
            std::shuffle(targetNodes.begin(), targetNodes.end(), random);
            std::vector<glm::vec3> targets;
            for (const int node : targetNodes) {
                targets.push_back(graph.NodePosition(node));
            }
            // A point beyond the bottom left corner stands for the corner's node.
            targets.push_back(graph.CellCentre(-3, -4));
            // Added after the shuffle, like its point, so both lists keep the same order. Node 0
            // may be a wall, and then an empty path is expected.
            targetNodes.push_back(0);

            // Unreachable targets do not make the call fail: it still returns true, with one list,
            // perhaps empty, for each of the 17 targets.
            ASSERT_TRUE(search.FindPaths(graph, graph.NodePosition(start), targets, paths));
            ASSERT_EQ(paths.size(), targets.size());
            const std::vector<int> distance = QueueDistances(graph, start);
            for (std::size_t i = 0; i < targets.size(); ++i) {
                ASSERT_EQ(paths[i], ReferencePath(graph, distance, targetNodes[i]))
                    << "run " << run << ", target " << i << " at node " << targetNodes[i]
                    << ", start " << start;
            }
        }

        // A start on a wall is refused and leaves no lists behind.
        graph.SetWalkable(pocket, false);
        // The vector still holds the 17 lists of the fourth run, so finding it empty shows that a
        // refused call clears it.
        EXPECT_FALSE(search.FindPaths(graph, graph.NodePosition(pocket), {}, paths));
        EXPECT_TRUE(paths.empty());
    }
}
