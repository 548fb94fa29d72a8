/*
 * Treats the prism as the overlap of four slabs, three for the pairs of sides and one for the
 * ends, so a single interval narrowed four times yields the entry and its normal.
 */
#include "engine/physics/HexPrismCollider.h"

#include <cmath>

#include "engine/MathUtil.h"
#include "engine/Trig.h"
#include "engine/physics/RayShapes.h"

namespace Engine {

std::optional<LocalLineHit> HexPrismCollider::IntersectLocalLine(const glm::vec3& origin,
                                                                 const glm::vec3& direction) const {
    // Distance from the axis to a side: a radius of 2 gives 2 * 1.732 * 0.5 = 1.732.
    const float inradius = std::abs(radius) * std::sqrt(3.0f) * 0.5f;
    RayShapes::LineInterval interval;
    // Three pairs of parallel sides, their normals halfway between corners: 30, 90, 150 degrees.
    for (int side = 0; side < 3; ++side) {
        const float angle = (30.0f + 60.0f * static_cast<float>(side)) * Math::DEG_TO_RAD;
        const glm::vec3 normal(Math::Cos(angle), 0.0f, Math::Sin(angle));
        RayShapes::ClipSlab(interval, origin, direction, normal, inradius);
    }
    RayShapes::ClipSlab(interval, origin, direction, glm::vec3(0, 1, 0), std::abs(height) * 0.5f);
    if (interval.IsEmpty()) {
        return std::nullopt;
    }
    return LocalLineHit{interval.enter, interval.enterNormal};
}

}  // namespace Engine
