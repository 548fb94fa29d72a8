/*
 * Generates prism, plane, box, sphere and capsule meshes from a few measurements. Each shape
 * checks its sizes, gathers vertices and indices in a Builder and ends with Finish, which hands
 * the arrays to Mesh::SetData. The flat-sided shapes give each face its own vertices, while the
 * round ones list a profile as LatheRows and let Lathe revolve it. Whatever the route, triangles
 * must be ordered so that cross(b - a, c - a) points outward, as Mesh expects.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Trig.h"

namespace Engine {

namespace {

// Vertex pushes to all three vertex arrays together, which keeps them at one length as
// Mesh::SetData demands. Finish moves the arrays out, so a Builder serves for one mesh.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }
    // A flat quad given by its corners in order around its edge, wound to face `normal`.
    void FlatQuad(const glm::vec3 (&corners)[4], const glm::vec3& normal,
                  const glm::vec2 (&uv)[4]) {
        std::uint32_t v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Vertex(corners[i], normal, uv[i]);
        }
        // The corners may run either way round. If the cross product of the first three points
        // against `normal`, both triangles are emitted with their last two indices swapped.
        const glm::vec3 face = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        if (glm::dot(face, normal) >= 0.0f) {
            Triangle(v[0], v[1], v[2]);
            Triangle(v[0], v[2], v[3]);
        } else {
            Triangle(v[0], v[2], v[1]);
            Triangle(v[0], v[3], v[2]);
        }
    }

    std::shared_ptr<Mesh> Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetData(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
        return mesh;
    }
};

// One ring of a surface of revolution around y.
struct LatheRow {
    float radius;
    float y;
    glm::vec2 normal;  // radial and y parts of the unit normal
    float v;
};

// Revolves rows ordered from top to bottom; rows of radius 0 are poles and get triangles, not
// quads. Going down the rows and round from +x towards +z, (a, b, c) faces outward.
void Lathe(Builder& builder, const std::vector<LatheRow>& rows, int segments) {
    // Starting from the current vertex count lets the rows be appended to a builder that already
    // holds geometry. Each row takes segments + 1 vertices because of the seam: with `first` 0 and
    // 4 segments the stride is 5, so i = 1, j = 2 gives a = 7, b = 8, c = 12, d = 13.
    const std::uint32_t first = static_cast<std::uint32_t>(builder.positions.size());
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (const LatheRow& row : rows) {
        for (int j = 0; j <= segments; ++j) {
            // The seam repeats its first vertex so the texture wraps cleanly.
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float angle = u * 2.0f * Math::PI;
            // Exact values for the last column close the seam on +x, where the cosine and sine of
            // a rounded full turn could leave a hairline gap.
            const float c = j == segments ? 1.0f : Math::Cos(angle);
            const float s = j == segments ? 0.0f : Math::Sin(angle);
            builder.Vertex({row.radius * c, row.y, row.radius * s},
                           {row.normal.x * c, row.normal.y, row.normal.x * s}, {u, row.v});
        }
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(i) * stride + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            // At a pole a whole row shares one position, so one triangle of each quad would have
            // no area: (a, b, c) below a top pole, (b, d, c) above a bottom one. A sphere of 3
            // segments and 2 rings has 12 vertices and 3 + 3 triangles.
            if (rows[i].radius > 0.0f) {
                builder.Triangle(a, b, c);
            }
            if (rows[i + 1].radius > 0.0f) {
                builder.Triangle(b, d, c);
            }
        }
    }
}

// NaN fails the comparison with 0, and infinity is caught by isfinite.
bool UsableSize(float value, const char* what, const char* shape) {
    if (value > 0.0f && std::isfinite(value)) {
        return true;
    }
    LogWarning("MeshFactory::{}: {} {} is not a positive size; the mesh is empty", shape, what,
               value);
    return false;
}

int ClampCount(int value, int minimum, const char* what, const char* shape) {
    const int clamped = std::clamp(value, minimum, MeshFactory::MAX_SEGMENTS);
    if (clamped != value) {
        LogWarning("MeshFactory::{}: {} {} is outside {}..{}; using {}", shape, what, value,
                   minimum, MeshFactory::MAX_SEGMENTS, clamped);
    }
    return clamped;
}

// Callers get a named mesh without triangles rather than a null pointer.
std::shared_ptr<Mesh> Empty(const char* shape) {
    return std::make_shared<Mesh>(shape);
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::HexPrism(float radius, float height) {
    if (!UsableSize(radius, "radius", "HexPrism") || !UsableSize(height, "height", "HexPrism")) {
        return Empty("HexPrism");
    }
    const float half = height * 0.5f;
    glm::vec2 corners[7];
    for (int k = 0; k <= 6; ++k) {
        // The modulo makes corner 6 an exact copy of corner 0, so the sides can read corners[k +
        // 1] without wrapping and the last one closes on the first.
        const float angle = static_cast<float>(k % 6) * 60.0f * Math::DEG_TO_RAD;
        corners[k] = {radius * Math::Cos(angle), radius * Math::Sin(angle)};
    }
    // Maps -radius..radius to 0..1 on both axes: with radius 2 the corner (2, 0) gets uv (1, 0.5).
    auto capUv = [radius](glm::vec2 p) { return p / (2.0f * radius) + glm::vec2(0.5f); };

    Builder builder;
    for (const float y : {half, -half}) {
        const glm::vec3 normal(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        const std::uint32_t middle = builder.Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        std::uint32_t ring[6];
        for (int k = 0; k < 6; ++k) {
            ring[k] = builder.Vertex({corners[k].x, y, corners[k].y}, normal, capUv(corners[k]));
        }
        for (int k = 0; k < 6; ++k) {
            // Round from +x towards +z the fan faces -y, so the top cap takes it backwards.
            const std::uint32_t next = ring[(k + 1) % 6];
            if (y > 0.0f) {
                builder.Triangle(middle, next, ring[k]);
            } else {
                builder.Triangle(middle, ring[k], next);
            }
        }
    }
    for (int k = 0; k < 6; ++k) {
        // Side k spans 60k to 60k + 60 degrees, so its normal lies halfway: 30 degrees for k = 0.
        const float angle = (30.0f + 60.0f * static_cast<float>(k)) * Math::DEG_TO_RAD;
        const glm::vec3 normal(Math::Cos(angle), 0.0f, Math::Sin(angle));
        const glm::vec2 p = corners[k];
        const glm::vec2 q = corners[k + 1];
        const float u0 = static_cast<float>(k) / 6.0f;
        const float u1 = static_cast<float>(k + 1) / 6.0f;
        // In this corner order the cross product points inward, so FlatQuad takes its reversed
        // branch for the sides. Caps and sides share no vertices, which gives 14 + 24 vertices and
        // 24 triangles in total.
        builder.FlatQuad({{p.x, -half, p.y}, {q.x, -half, q.y}, {q.x, half, q.y}, {p.x, half, p.y}},
                         normal, {{u0, 0.0f}, {u1, 0.0f}, {u1, 1.0f}, {u0, 1.0f}});
    }
    return builder.Finish("HexPrism");
}

std::shared_ptr<Mesh> MeshFactory::Plane(float width, float depth, int subdivisions) {
    if (!UsableSize(width, "width", "Plane") || !UsableSize(depth, "depth", "Plane")) {
        return Empty("Plane");
    }
    const int n = ClampCount(subdivisions, 1, "subdivisions", "Plane");
    Builder builder;
    // Vertices are laid out row by row along z, n + 1 to a row, and the index arithmetic below
    // relies on that. With width 4 and n = 2 the x values are -2, 0 and 2.
    for (int i = 0; i <= n; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(n);
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n);
            builder.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    }
    // At the largest n, 256, there are 257 * 257 = 66049 vertices, more than 16-bit indices could
    // address.
    const std::uint32_t stride = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
            const std::uint32_t a = i * stride + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            // Along +x then +z the plain order would face -y.
            builder.Triangle(a, c, b);
            builder.Triangle(b, c, d);
        }
    }
    return builder.Finish("Plane");
}

std::shared_ptr<Mesh> MeshFactory::Box(const glm::vec3& size) {
    if (!UsableSize(size.x, "width", "Box") || !UsableSize(size.y, "height", "Box") ||
        !UsableSize(size.z, "depth", "Box")) {
        return Empty("Box");
    }
    const glm::vec3 half = size * 0.5f;
    Builder builder;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            // Two in-plane directions spanning the face.
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            // Taking the next two axes in cyclic order makes cross(u, v) point along +axis. That
            // suits the positive face as it is; for the negative one FlatQuad flips the triangles.
            u[(axis + 1) % 3] = half[(axis + 1) % 3];
            v[(axis + 2) % 3] = half[(axis + 2) % 3];
            const glm::vec3 middle = normal * half[axis];
            builder.FlatQuad({middle - u - v, middle + u - v, middle + u + v, middle - u + v},
                             normal, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
        }
    }
    return builder.Finish("Box");
}

std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int segments, int rings) {
    if (!UsableSize(radius, "radius", "Sphere")) {
        return Empty("Sphere");
    }
    segments = ClampCount(segments, 3, "segments", "Sphere");
    // One ring would leave only the two pole rows, and Lathe would then emit no triangles.
    rings = ClampCount(rings, 2, "rings", "Sphere");
    std::vector<LatheRow> rows;
    for (int i = 0; i <= rings; ++i) {
        const float polar = Math::PI * static_cast<float>(i) / static_cast<float>(rings);
        // Exact zeros at the poles so Lathe sees them as points.
        const float s = (i == 0 || i == rings) ? 0.0f : Math::Sin(polar);
        const float c = Math::Cos(polar);
        // On a sphere the unit normal is the position divided by the radius, so the same sine and
        // cosine serve both. The texture's v runs from 0 at the top to 1 at the bottom.
        rows.push_back({radius * s, radius * c, {s, c}, static_cast<float>(i) / rings});
    }
    Builder builder;
    Lathe(builder, rows, segments);
    return builder.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments) {
    if (!UsableSize(radius, "radius", "Capsule") || !UsableSize(height, "height", "Capsule")) {
        return Empty("Capsule");
    }
    segments = ClampCount(segments, 4, "segments", "Capsule");
    // Rings from a pole to the equator: a quarter of the segments, as that arc is a quarter turn.
    // 24 segments give 6; the minimum of 4 would give 1 and is raised to 2.
    const int capRings = std::max(2, segments / 4);
    // A height below two radii leaves no tube: radius 1 with height 1 becomes a sphere of height
    // 2.
    const float halfTube = std::max(0.0f, height * 0.5f - radius);
    const float total = 2.0f * (halfTube + radius);
    std::vector<LatheRow> rows;
    auto addRow = [&](int ring, float centerY) {
        const float polar =
            Math::PI * 0.5f * static_cast<float>(ring) / static_cast<float>(capRings);
        const float s = (ring == 0 || ring == 2 * capRings) ? 0.0f : Math::Sin(polar);
        const float c = Math::Cos(polar);
        const float y = centerY + radius * c;
        // v follows the actual height, so the texture is not squeezed into the caps. With radius
        // 0.5 and height 2, halfTube is 0.5 and total 2, which puts the equator rows at v 0.25 and
        // 0.75.
        rows.push_back({radius * s, y, {s, c}, (halfTube + radius - y) / total});
    };
    // Ring numbers run on from the top cap into the bottom one, with the equator at capRings. When
    // there is a tube that ring is added twice, at +halfTube and -halfTube, and the strip Lathe
    // makes between the two rows is the tube.
    for (int ring = 0; ring <= capRings; ++ring) {
        addRow(ring, halfTube);
    }
    // Without a tube the two equator rows would coincide and make zero-area quads.
    for (int ring = halfTube > 0.0f ? capRings : capRings + 1; ring <= 2 * capRings; ++ring) {
        addRow(ring, -halfTube);
    }
    Builder builder;
    Lathe(builder, rows, segments);
    return builder.Finish("Capsule");
}

}  // namespace Engine
