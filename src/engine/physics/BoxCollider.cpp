/*
 * Narrows one unbounded line interval by three slabs in turn; whatever is left lies inside the
 * box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/RayShapes.h"

namespace Engine {

std::optional<LocalLineHit> BoxCollider::IntersectLocalLine(const glm::vec3& origin,
                                                            const glm::vec3& direction) const {
    // Size (2, -4, 1) gives half extents (1, 2, 0.5); ClipSlab needs them non-negative.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    RayShapes::LineInterval interval;
    for (int axis = 0; axis < 3; ++axis) {
        RayShapes::ClipSlab(interval, origin, direction, RayShapes::AxisVector(axis), half[axis]);
    }
    if (interval.IsEmpty()) {
        return std::nullopt;
    }
    return LocalLineHit{interval.enter, interval.enterNormal};
}

}  // namespace Engine
