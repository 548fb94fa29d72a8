/*
 * Checks and stores a mesh's triangle data. SetData runs all its checks before it touches a
 * member, so a refused call leaves the geometry, bounds and revision as they were. Clear and an
 * accepted SetData both raise the revision.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/Log.h"

namespace Engine {

bool Mesh::SetData(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                   std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices) {
    const std::size_t count = positions.size();
    if (!normals.empty() && normals.size() != count) {
        LogError("Mesh '{}': {} normals for {} positions; data refused", _name, normals.size(),
                 count);
        return false;
    }
    if (!uvs.empty() && uvs.size() != count) {
        LogError("Mesh '{}': {} uvs for {} positions; data refused", _name, uvs.size(), count);
        return false;
    }
    if (indices.size() % 3 != 0) {
        LogError("Mesh '{}': {} indices is not a whole number of triangles; data refused", _name,
                 indices.size());
        return false;
    }
    // With no positions `count` is 0, so every index is refused. Four empty arrays still pass,
    // since 0 is a multiple of 3.
    const auto bad = std::find_if(indices.begin(), indices.end(),
                                  [count](std::uint32_t index) { return index >= count; });
    if (bad != indices.end()) {
        LogError("Mesh '{}': index {} is past the {} positions; data refused", _name, *bad, count);
        return false;
    }
    _positions = std::move(positions);
    _normals = std::move(normals);
    _uvs = std::move(uvs);
    _indices = std::move(indices);
    // Read from the member: the parameter `positions` has already been moved from.
    _bounds = Bounds::FromPoints(_positions);
    ++_revision;
    return true;
}

void Mesh::Clear() {
    _positions.clear();
    _normals.clear();
    _uvs.clear();
    _indices.clear();
    _bounds = {};
    ++_revision;
}

}  // namespace Engine
