/*
 * Tests points against an axis-aligned box, edges included, and builds boxes by growing them
 * around a set of points.
 */
#include "engine/render/Bounds.h"

namespace Engine {

bool Bounds::Contains(const glm::vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Bounds Bounds::FromPoints(const std::vector<glm::vec3>& points) {
    if (points.empty()) {
        return {};
    }
    // Starts at the first point, not at a zero box, which would always pull in the origin.
    Bounds bounds{points.front(), points.front()};
    for (const glm::vec3& point : points) {
        bounds.min = glm::min(bounds.min, point);
        bounds.max = glm::max(bounds.max, point);
    }
    return bounds;
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    std::vector<glm::vec3> corners;
    corners.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides: i = 5 takes max.x, min.y and max.z.
        const glm::vec3 corner((i & 1) != 0 ? max.x : min.x, (i & 2) != 0 ? max.y : min.y,
                               (i & 4) != 0 ? max.z : min.z);
        corners.push_back(glm::vec3(matrix * glm::vec4(corner, 1.0f)));
    }
    return FromPoints(corners);
}

}  // namespace Engine
