#include <vector>

#include <gtest/gtest.h>

#include "pathfinding/HexGridGraph.h"
#include "pathfinding/NearestCellMemo.h"

using Pathfinding::HexGridGraph;
using Pathfinding::NearestCellMemo;

TEST(NearestCellMemoTest, AnswersAsTheGraphDoesForEveryPointAndShape) {
    // The same points asked of graphs that differ in one pitch or size at a time: an answer kept
    // for the wrong pitches shows up as a different cell, a node on the wrong grid as another
    // node.
    const std::vector<HexGridGraph> graphs = {HexGridGraph(9, 7), HexGridGraph(9, 7, 0.5f, 1.0f),
                                              HexGridGraph(9, 7, 0.866f, 0.6f), HexGridGraph(4, 7),
                                              HexGridGraph(9, 3)};
    const std::vector<glm::vec3> points = {
        {3.1f, 0.0f, 2.4f},  {3.1f, 5.0f, 2.4f}, {3.1f, 0.0f, 5.9f},  {-0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, -0.0f}, {7.9f, 0.0f, 6.6f}, {-2.0f, 0.0f, 3.0f}, {30.0f, 0.0f, -4.0f}};
    NearestCellMemo memo;
    for (int round = 0; round < 2; ++round) {
        for (const glm::vec3& point : points) {
            for (const HexGridGraph& graph : graphs) {
                for (int again = 0; again < 2; ++again) {
                    ASSERT_EQ(memo.NearestCell(graph, point), graph.NearestCell(point))
                        << point.x << "," << point.z;
                    ASSERT_EQ(memo.NearestNode(graph, point), graph.NearestNode(point))
                        << point.x << "," << point.z;
                }
            }
        }
    }
}
