#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace Engine {

// Triangle geometry in the object's local space, one material's worth (no submeshes). Triangles
// wind so that cross(b - a, c - a) points out of the surface: clockwise seen from outside in this
// left-handed world. Meshes are shared between renderers through std::shared_ptr.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Replaces the geometry. Normals and uvs are either empty or one per position; there are
    // three indices per triangle, each naming a position. Data that breaks these rules is logged
    // and refused (the mesh keeps what it had) so a bad asset never reaches the GPU.
    bool SetData(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                 std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices);
    void Clear();

    const std::vector<glm::vec3>& Positions() const { return _positions; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::size_t VertexCount() const { return _positions.size(); }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    const Bounds& GetBounds() const { return _bounds; }
    // Goes up with every change, so a backend can tell its GPU copy is stale.
    std::uint32_t Revision() const { return _revision; }

private:
    std::string _name;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    std::uint32_t _revision = 0;
};

}  // namespace Engine
