/*
 * Checks generated meshes and the Mesh type as plain data, without drawing anything. A table pairs
 * factory calls with expected counts and bounds, and one test walks it, testing normals and
 * triangle winding against the geometry itself. Further tests cover the hexagon's flat shading,
 * unusable sizes, SetData refusing bad arrays, and rotated bounds. LogCapture counts what is
 * logged while it exists, so it is created before the calls whose messages are counted.
 */
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include <glm/gtc/epsilon.hpp>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/render/MeshFactory.h"

using namespace Engine;

namespace {

// Compares per component, not by distance. A NaN component fails, since no comparison with NaN is
// true.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Half the prism's depth in z at circumradius 1: the corner 60 degrees round from +x has z = sin
// 60, about 0.866.
const float SIN60 = std::sqrt(3.0f) / 2.0f;

struct MeshCase {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    std::size_t vertices;
    std::size_t triangles;
    Bounds bounds;
    bool closed;  // convex and round the origin: every normal points away from it
};

// The expected counts can be worked out by hand. The prism has 6 sides of 4 vertices plus 2 caps
// of 7, so 24 + 14 = 38. The plane with 3 subdivisions has 4 x 4 = 16 vertices and 3 x 3 x 2 = 18
// triangles. The sphere has (8 + 1) x (4 + 1) = 45 vertices, its seam being doubled, and 2 x 8 x
// (4 - 1) = 48 triangles, as the pole rows give one triangle per segment.
std::vector<MeshCase> Cases() {
    return {
        {"HexPrism", MeshFactory::HexPrism(1, 2), 38, 24, {{-1, -1, -SIN60}, {1, 1, SIN60}}, true},
        {"Plane", MeshFactory::Plane(2, 4, 3), 16, 18, {{-1, 0, -2}, {1, 0, 2}}, false},
        {"Box", MeshFactory::Box({1, 2, 3}), 24, 12, {{-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}}, true},
        {"Sphere", MeshFactory::Sphere(1, 8, 4), 45, 48, {{-1, -1, -1}, {1, 1, 1}}, true},
        {"Capsule",
         MeshFactory::Capsule(0.5f, 3, 8),
         54,
         64,
         {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
         true},
        // Shorter than its two caps: a sphere, without a zero-height tube.
        {"ShortCapsule",
         MeshFactory::Capsule(0.5f, 0.5f, 8),
         45,
         48,
         {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
         true},
    };
}

}  // namespace

// A runtime only so that warnings can be captured.
class MeshFactoryTest : public Testing::RuntimeTest {};
class MeshTest : public Testing::RuntimeTest {};

TEST_F(MeshFactoryTest, CountsBoundsAndOutwardUnitNormals) {
    for (const MeshCase& c : Cases()) {
        // Names the shape in failures. An ASSERT below leaves the whole test, so later shapes then
        // go unchecked.
        SCOPED_TRACE(c.name);
        const Mesh& mesh = *c.mesh;
        EXPECT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.TriangleCount(), c.triangles);
        EXPECT_EQ(mesh.Normals().size(), mesh.VertexCount());
        EXPECT_EQ(mesh.Uvs().size(), mesh.VertexCount());
        EXPECT_TRUE(Near(mesh.GetBounds().min, c.bounds.min));
        EXPECT_TRUE(Near(mesh.GetBounds().max, c.bounds.max));
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
            const glm::vec3 n = mesh.Normals()[i];
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << "vertex " << i;
            // The plane passes through the origin, where the dot product with the position would
            // be 0, so its normals are tested against +y instead.
            const float outward = c.closed ? glm::dot(n, mesh.Positions()[i]) : n.y;
            ASSERT_GT(outward, 0.0f) << "vertex " << i;
        }
        // Winding: cross(b - a, c - a) leaves the surface on the same side as the normals.
        const auto& p = mesh.Positions();
        const auto& idx = mesh.Indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
            // The cross product is twice the triangle's area; near zero it has no usable direction
            // for the winding test.
            ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << t / 3;
            const glm::vec3 normals =
                mesh.Normals()[idx[t]] + mesh.Normals()[idx[t + 1]] + mesh.Normals()[idx[t + 2]];
            ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST_F(MeshFactoryTest, HexPrismIsFlatShadedWithSidesFacingZ) {
    const std::shared_ptr<Mesh> hex = MeshFactory::HexPrism(1, 1);
    std::set<std::tuple<int, int, int>> normals;
    const auto& idx = hex->Indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 n = hex->Normals()[idx[t]];
        // Flat: all three corners carry the face's own normal.
        const glm::vec3 face =
            glm::normalize(glm::cross(hex->Positions()[idx[t + 1]] - hex->Positions()[idx[t]],
                                      hex->Positions()[idx[t + 2]] - hex->Positions()[idx[t]]));
        EXPECT_TRUE(Near(n, face));
        EXPECT_TRUE(Near(hex->Normals()[idx[t + 1]], n));
        EXPECT_TRUE(Near(hex->Normals()[idx[t + 2]], n));
        // Rounded to thousandths so that float noise cannot split one direction into two set
        // entries: 0.8660254 becomes 866.
        normals.insert({static_cast<int>(std::lround(n.x * 1000)),
                        static_cast<int>(std::lround(n.y * 1000)),
                        static_cast<int>(std::lround(n.z * 1000))});
    }
    EXPECT_EQ(normals.size(), 8u);  // six sides and two caps
    EXPECT_TRUE(normals.contains({0, 0, 1000}));
    EXPECT_TRUE(normals.contains({0, 0, -1000}));
    EXPECT_TRUE(normals.contains({0, 1000, 0}));
    // Corners lie on the circumradius, one on +x.
    bool cornerOnX = false;
    for (const glm::vec3& position : hex->Positions()) {
        const float radial = std::hypot(position.x, position.z);
        // Either a cap centre on the axis or a corner at radius 1; nothing lies in between.
        EXPECT_TRUE(radial < 1e-5f || std::abs(radial - 1.0f) < 1e-5f);
        // A height of 1 is centred on the origin, so the top corner sits at y = 0.5.
        cornerOnX = cornerOnX || Near(position, {1, 0.5f, 0});
    }
    EXPECT_TRUE(cornerOnX);
}

TEST_F(MeshFactoryTest, BadSizesGiveEmptyMeshesAndCountsAreClamped) {
    LogCapture capture;
    EXPECT_EQ(MeshFactory::Sphere(-1)->VertexCount(), 0u);
    EXPECT_EQ(MeshFactory::HexPrism(1, std::nanf(""))->VertexCount(), 0u);
    EXPECT_EQ(MeshFactory::Box({1, 0, 1})->VertexCount(), 0u);
    // Counted before the clamped calls below, because clamping logs warnings too.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
    EXPECT_EQ(MeshFactory::Plane(1, 1, 0)->TriangleCount(), 2u);
    // One segment and one ring are raised to 3 and 2, and 2 x segments x (rings - 1) gives 6.
    EXPECT_EQ(MeshFactory::Sphere(1, 1, 1)->TriangleCount(), 2u * 3u * 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "subdivisions 0"));
}

TEST_F(MeshTest, SetDataRefusesInconsistentArraysAndKeepsWhatItHad) {
    Mesh mesh("Tri");
    // Empty normals and texture coordinates are accepted; arrays that are given must match the
    // positions.
    ASSERT_TRUE(mesh.SetData({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1, 2}));
    const std::uint32_t revision = mesh.Revision();
    LogCapture capture;
    // Three refusals: index 3 with vertices 0 to 2, two normals for one vertex, and two indices,
    // which make no whole triangle.
    EXPECT_FALSE(mesh.SetData({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1, 3}));
    EXPECT_FALSE(mesh.SetData({{0, 0, 0}}, {{0, 0, 1}, {0, 0, 1}}, {}, {}));
    EXPECT_FALSE(mesh.SetData({{0, 0, 0}, {1, 0, 0}}, {}, {}, {0, 1}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_EQ(mesh.Revision(), revision);
    // Bounds taken from the refused single point would have a maximum of 0, and from the refused
    // pair (1, 0, 0).
    EXPECT_TRUE(Near(mesh.GetBounds().max, {1, 1, 0}));
}

TEST_F(MeshTest, TransformedBoundsEncloseTheTurnedBox) {
    const Bounds box{{-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}};
    const glm::mat4 turn = glm::mat4_cast(Math::Euler(0, 90, 0));
    const Bounds turned = box.Transformed(turn);
    // A quarter turn about y swaps the x and z half extents, 1 and 0.25, and leaves y alone.
    EXPECT_TRUE(Near(turned.min, {-0.25f, -0.5f, -1}));
    EXPECT_TRUE(Near(turned.max, {0.25f, 0.5f, 1}));
}
