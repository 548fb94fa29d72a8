#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned box given by its corners.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    bool Contains(const glm::vec3& point) const;

    // The smallest box around the points; a zero box at the origin when there are none.
    static Bounds FromPoints(const std::vector<glm::vec3>& points);
    // The box around this one's eight corners after `matrix`.
    Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace Engine
