/*
 * Intersects a line with a sphere centred on the local origin by passing RayShapes the magnitude
 * of the radius, then returns where the line enters and the normal there, or nothing on a miss.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/physics/RayShapes.h"

namespace Engine {

std::optional<LocalLineHit> SphereCollider::IntersectLocalLine(const glm::vec3& origin,
                                                               const glm::vec3& direction) const {
    const RayShapes::LineInterval interval =
        RayShapes::Sphere(origin, direction, glm::vec3(0.0f), std::abs(radius));
    if (interval.IsEmpty()) {
        return std::nullopt;
    }
    return LocalLineHit{interval.enter, interval.enterNormal};
}

}  // namespace Engine
