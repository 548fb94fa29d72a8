#include <algorithm>

#include <gtest/gtest.h>

#include "desktop/gl/MeshVertexBuilder.h"
#include "engine/render/MeshFactory.h"

using Desktop::MeshVertexBuilder;
using Desktop::MeshVertices;

namespace {

struct Corner {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 edge;
};

Corner CornerAt(const MeshVertices& vertices, std::size_t i) {
    const float* v = &vertices.data[i * MeshVertices::FLOATS_PER_VERTEX];
    const float* e = v + MeshVertices::EDGE_OFFSET;
    return {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {e[0], e[1], e[2]}};
}

// How many of the triangle's three edges count as true edges (outline or crease).
int TrueEdges(const MeshVertices& vertices, std::size_t triangle) {
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        // Edge k faces corner k: it is a true edge when the other two corners have 0 there.
        const Corner a = CornerAt(vertices, triangle * 3 + static_cast<std::size_t>(k + 1) % 3);
        const Corner b = CornerAt(vertices, triangle * 3 + static_cast<std::size_t>(k + 2) % 3);
        count += (a.edge[k] == 0.0f && b.edge[k] == 0.0f) ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(MeshVertexBuilderTest, AHexTileKeepsItsOutlineAndDropsTheSeamsInsideItsFaces) {
    const auto prism = Engine::MeshFactory::HexPrism(0.5f, 0.2f);
    const MeshVertices vertices = MeshVertexBuilder::Build(*prism);
    ASSERT_EQ(vertices.vertexCount, prism->TriangleCount() * 3);
    ASSERT_EQ(vertices.data.size(), vertices.vertexCount * MeshVertices::FLOATS_PER_VERTEX);
    int capTriangles = 0;
    int sideTriangles = 0;
    for (std::size_t t = 0; t < vertices.vertexCount / 3; ++t) {
        const float ny = CornerAt(vertices, t * 3).normal.y;
        if (std::abs(ny) > 0.9f) {
            // A cap is a fan from its middle: only the rim edge of each slice is real.
            EXPECT_EQ(TrueEdges(vertices, t), 1) << "cap triangle " << t;
            ++capTriangles;
        } else {
            // A side is a quad cut in two: both halves keep two of its four sides.
            EXPECT_EQ(TrueEdges(vertices, t), 2) << "side triangle " << t;
            ++sideTriangles;
        }
    }
    EXPECT_EQ(capTriangles, 12);
    EXPECT_EQ(sideTriangles, 12);
}

TEST(MeshVertexBuilderTest, ASmoothSphereHasNoEdgesAndEachCornerIsItsOwnBarycentre) {
    const auto sphere = Engine::MeshFactory::Sphere(1.0f, 24, 16);
    const MeshVertices vertices = MeshVertexBuilder::Build(*sphere);
    std::size_t edges = 0;
    for (std::size_t t = 0; t < vertices.vertexCount / 3; ++t) {
        edges += static_cast<std::size_t>(TrueEdges(vertices, t));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(CornerAt(vertices, t * 3 + static_cast<std::size_t>(k)).edge[k], 1.0f);
        }
    }
    // Neighbouring facets of a 24-segment sphere turn by 15 degrees: not a crease. Only the
    // degenerate slivers at the poles may still show an edge.
    EXPECT_LT(edges, vertices.vertexCount / 3 / 10);
}
