/*
 * Expands an indexed mesh into unshared triangle corners, each with position, normal, uv and three
 * edge values. A first pass computes the face normals and records which triangles touch each edge;
 * a second uses both to tell an edge inside a flat face from an outline or crease. Edges are
 * matched by snapped position, not by index, so both passes must build their keys through MakeKey.
 */
#include "desktop/gl/MeshVertexBuilder.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace Desktop {

namespace {

// Positions are compared on a fine grid, so corners that a mesh repeats per face (flat shading)
// still meet.
using GridPoint = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Rounds to cells of 0.0001 units: 0.5 and 0.50002 both become 5000 and count as one point.
GridPoint Snap(const glm::vec3& p) {
    constexpr float CELLS_PER_UNIT = 1.0e4f;
    return {static_cast<std::int64_t>(std::llround(p.x * CELLS_PER_UNIT)),
            static_cast<std::int64_t>(std::llround(p.y * CELLS_PER_UNIT)),
            static_cast<std::int64_t>(std::llround(p.z * CELLS_PER_UNIT))};
}

struct EdgeKey {
    GridPoint a;
    GridPoint b;
    bool operator<(const EdgeKey& other) const {
        return std::tie(a, b) < std::tie(other.a, other.b);
    }
};

// Puts the two ends in order, so that neighbours walking a shared edge in opposite directions get
// the same key.
EdgeKey MakeKey(const glm::vec3& p, const glm::vec3& q) {
    GridPoint a = Snap(p);
    GridPoint b = Snap(q);
    if (b < a) {
        std::swap(a, b);
    }
    return {a, b};
}

}  // namespace

MeshVertices MeshVertexBuilder::Build(const Engine::Mesh& mesh) {
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    const auto& indices = mesh.Indices();
    const std::size_t triangles = indices.size() / 3;

    std::vector<glm::vec3> faceNormals(triangles);
    std::map<EdgeKey, std::vector<std::size_t>> edgeOwners;
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3& a = positions[indices[t * 3]];
        const glm::vec3& b = positions[indices[t * 3 + 1]];
        const glm::vec3& c = positions[indices[t * 3 + 2]];
        const glm::vec3 cross = glm::cross(b - a, c - a);
        const float length = glm::length(cross);
        // A triangle without area has no direction; straight up stands in and avoids a division by
        // zero.
        faceNormals[t] = length > 0.0f ? cross / length : glm::vec3(0.0f, 1.0f, 0.0f);
        for (int corner = 0; corner < 3; ++corner) {
            const glm::vec3& p = positions[indices[t * 3 + static_cast<std::size_t>(corner)]];
            const glm::vec3& q =
                positions[indices[t * 3 + static_cast<std::size_t>(corner + 1) % 3]];
            edgeOwners[MakeKey(p, q)].push_back(t);
        }
    }
    // The dot product of two unit normals is the cosine of the turn between them. The limit is
    // about 0.866: coplanar faces give 1 and merge, a cube's neighbouring sides give 0 and keep
    // their edge.
    const float flatCosine = std::cos(CREASE_DEGREES * 3.14159265f / 180.0f);

    MeshVertices out;
    out.vertexCount = triangles * 3;
    out.data.reserve(out.vertexCount * MeshVertices::FLOATS_PER_VERTEX);
    for (std::size_t t = 0; t < triangles; ++t) {
        // inside[k]: the edge facing corner k lies inside a flat face.
        bool inside[3] = {false, false, false};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = positions[indices[t * 3 + static_cast<std::size_t>(k + 1) % 3]];
            const glm::vec3& q = positions[indices[t * 3 + static_cast<std::size_t>(k + 2) % 3]];
            const auto& owners = edgeOwners[MakeKey(p, q)];
            // With one owner the edge is an outline, and with three or more there is no single
            // neighbour to compare, so it stays a true edge.
            if (owners.size() == 2) {
                const std::size_t other = owners[0] == t ? owners[1] : owners[0];
                inside[k] = glm::dot(faceNormals[t], faceNormals[other]) > flatCosine;
            }
        }
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t index = indices[t * 3 + static_cast<std::size_t>(corner)];
            const glm::vec3& p = positions[index];
            const glm::vec3 n = normals.empty() ? faceNormals[t] : normals[index];
            const glm::vec2 uv = uvs.empty() ? glm::vec2(0.0f) : uvs[index];
            out.data.insert(out.data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
            for (int k = 0; k < 3; ++k) {
                // Value k would fall to 0 on the edge facing corner k; an inside edge holds it at
                // 1 across the whole triangle. Corner 0 with only inside[1] set gets 1, 1, 0.
                out.data.push_back(k == corner || inside[k] ? 1.0f : 0.0f);
            }
        }
    }
    return out;
}

}  // namespace Desktop
