/*
 * Cuts the line by an endless tube and then by the slab between the flat ends; the overlap is the
 * cylinder.
 */
#include "engine/physics/CylinderCollider.h"

#include <cmath>

#include "engine/physics/RayShapes.h"

namespace Engine {

std::optional<LocalLineHit> CylinderCollider::IntersectLocalLine(const glm::vec3& origin,
                                                                 const glm::vec3& direction) const {
    const glm::vec3 axisVector = RayShapes::AxisVector(axis);
    RayShapes::LineInterval interval;
    RayShapes::ClipCylinder(interval, origin, direction, axisVector, std::abs(radius));
    // When the line meets side and end at the same t, the side normal stays, because Narrow needs
    // a strictly later entry.
    RayShapes::ClipSlab(interval, origin, direction, axisVector, std::abs(height) * 0.5f);
    if (interval.IsEmpty()) {
        return std::nullopt;
    }
    return LocalLineHit{interval.enter, interval.enterNormal};
}

}  // namespace Engine
