#include <deque>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/GridSearch.h"
#include "pathfinding/HexGridGraph.h"

using Pathfinding::GridSearch;
using Pathfinding::HexGridGraph;

namespace {

struct Route {
    bool reached = false;
    std::vector<int> nodes;
};

// The route as a plain breadth-first search over the whole graph gives it: a node's parent is
// the neighbour it was first met from, expanding p0..p5 from the start; an unreachable goal
// gets the route to the reached node nearest its position, the earliest reached among equals.
Route ReferenceRoute(const HexGridGraph& graph, int start, int goal, const glm::vec3& goalAt) {
    Route route;
    if (start < 0 || start >= graph.NodeCount() || !graph.IsWalkable(start)) {
        return route;
    }
    std::vector<int> parent(static_cast<std::size_t>(graph.NodeCount()), -2);
    std::vector<int> order;
    std::deque<int> queue{start};
    parent[static_cast<std::size_t>(start)] = HexGridGraph::NO_NODE;
    const bool goalOnGraph = goal >= 0 && goal < graph.NodeCount();
    while (!queue.empty() && !(goalOnGraph && parent[static_cast<std::size_t>(goal)] != -2)) {
        const int node = queue.front();
        queue.pop_front();
        order.push_back(node);
        for (int k = 0; k < HexGridGraph::NEIGHBOUR_COUNT; ++k) {
            const int next = graph.Neighbour(node, k);
            if (next != HexGridGraph::NO_NODE && graph.IsWalkable(next) &&
                parent[static_cast<std::size_t>(next)] == -2) {
                parent[static_cast<std::size_t>(next)] = node;
                queue.push_back(next);
            }
        }
    }
    int end = goal;
    route.reached = goalOnGraph && parent[static_cast<std::size_t>(goal)] != -2;
    if (!route.reached) {
        float best = -1.0f;
        for (const int node : order) {
            const glm::vec3 offset = graph.NodePosition(node) - goalAt;
            const float distance = offset.x * offset.x + offset.z * offset.z;
            if (best < 0.0f || distance < best) {
                best = distance;
                end = node;
            }
        }
    }
    for (int at = end; at != HexGridGraph::NO_NODE; at = parent[static_cast<std::size_t>(at)]) {
        route.nodes.insert(route.nodes.begin(), at);
    }
    return route;
}

void ExpectSameRoutes(GridSearch& search, const HexGridGraph& graph, int start, int goal) {
    const glm::vec3 goalAt =
        goal >= 0 && goal < graph.NodeCount() ? graph.NodePosition(goal) : glm::vec3(-3, 0, -3);
    const Route expected = ReferenceRoute(graph, start, goal, goalAt);
    std::vector<int> nodes;
    const bool reached = search.FindRoute(graph, start, goal, goalAt, nodes);
    ASSERT_EQ(reached, expected.reached) << "start " << start << ", goal " << goal;
    ASSERT_EQ(nodes, expected.nodes) << "start " << start << ", goal " << goal;
}

}  // namespace

// Boards from open to a maze, one search object reused across them all (its marks and buffers
// carry over): every route is the whole search's, ties included, reached or not.
TEST(RouteSearchTest, EveryRouteIsTheOneTheWholeSearchFinds) {
    struct Board {
        int width;
        int height;
        double wallShare;
    };
    const Board boards[] = {{1, 9, 0.0},   {9, 1, 0.2},   {7, 7, 0.0},    {17, 16, 0.15},
                            {41, 40, 0.0}, {41, 40, 0.3}, {30, 50, 0.45}, {64, 64, 0.38}};
    std::mt19937 random(11);
    GridSearch search;
    for (const Board& board : boards) {
        HexGridGraph graph(board.width, board.height);
        std::bernoulli_distribution wall(board.wallShare);
        for (int node = 0; node < graph.NodeCount(); ++node) {
            graph.SetWalkable(node, !wall(random));
        }
        std::uniform_int_distribution<int> anyNode(0, graph.NodeCount() - 1);
        for (int i = 0; i < 150; ++i) {
            ExpectSameRoutes(search, graph, anyNode(random), anyNode(random));
        }
        ExpectSameRoutes(search, graph, anyNode(random), HexGridGraph::NO_NODE);
        ExpectSameRoutes(search, graph, anyNode(random), graph.NodeCount());
    }
}

// A follower keeps its route rather than plan it again from a node of it: every tail of a route
// that reaches its goal is the route from the tail's first node.
TEST(RouteSearchTest, EveryTailOfARouteIsTheRouteFromItsFirstNode) {
    std::mt19937 random(23);
    GridSearch search;
    for (const double wallShare : {0.0, 0.2, 0.4}) {
        HexGridGraph graph(29, 31);
        std::bernoulli_distribution wall(wallShare);
        for (int node = 0; node < graph.NodeCount(); ++node) {
            graph.SetWalkable(node, !wall(random));
        }
        std::uniform_int_distribution<int> anyNode(0, graph.NodeCount() - 1);
        int checked = 0;
        for (int i = 0; i < 60; ++i) {
            const int goal = anyNode(random);
            std::vector<int> route;
            if (!search.FindRoute(graph, anyNode(random), goal, graph.NodePosition(goal), route)) {
                continue;
            }
            for (std::size_t j = 1; j < route.size(); ++j) {
                std::vector<int> tail;
                ASSERT_TRUE(
                    search.FindRoute(graph, route[j], goal, graph.NodePosition(goal), tail));
                ASSERT_EQ(tail, std::vector<int>(route.begin() + static_cast<std::ptrdiff_t>(j),
                                                 route.end()));
                ++checked;
            }
        }
        EXPECT_GT(checked, 100);
    }
}

// A wall with one gap far to the side: the bound has to grow several times before the route
// around it fits, and the route is still the whole search's.
TEST(RouteSearchTest, ALongDetourIsFoundAndTakenAsTheWholeSearchTakesIt) {
    HexGridGraph graph(31, 31);
    graph.SetAllWalkable(true);
    for (int x = 0; x < 30; ++x) {
        graph.SetWalkableAt(x, 15, false);
    }
    GridSearch search;
    ExpectSameRoutes(search, graph, graph.NodeAt(3, 2), graph.NodeAt(3, 28));
    std::vector<int> nodes;
    ASSERT_TRUE(search.FindRoute(graph, graph.NodeAt(3, 2), graph.NodeAt(3, 28),
                                 graph.NodePosition(graph.NodeAt(3, 28)), nodes));
    EXPECT_GT(nodes.size(), 50u);  // by way of the gap at column 30
    ExpectSameRoutes(search, graph, graph.NodeAt(15, 14), graph.NodeAt(15, 16));
    // Closed off entirely: the nearest reachable node, after the widening finds nothing more.
    graph.SetWalkableAt(30, 15, false);
    ExpectSameRoutes(search, graph, graph.NodeAt(15, 14), graph.NodeAt(15, 16));
    EXPECT_FALSE(search.FindRoute(graph, graph.NodeAt(15, 14), graph.NodeAt(15, 16),
                                  graph.NodePosition(graph.NodeAt(15, 16)), nodes));
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back(), graph.NodeAt(15, 14));
    // An unwalkable goal, a goal at the start.
    ExpectSameRoutes(search, graph, graph.NodeAt(3, 2), graph.NodeAt(5, 15));
    ExpectSameRoutes(search, graph, graph.NodeAt(3, 2), graph.NodeAt(3, 2));
}
