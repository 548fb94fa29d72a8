#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/RayShapes.h"

namespace Engine {

std::optional<LocalLineHit> CapsuleCollider::IntersectLocalLine(const glm::vec3& origin,
                                                                const glm::vec3& direction) const {
    const float r = std::abs(radius);
    const float halfSegment = std::max(0.0f, std::abs(height) * 0.5f - r);
    const glm::vec3 axisVector = RayShapes::AxisVector(axis);

    // The capsule is the union of two end spheres and the tube between them; being convex, the
    // line enters it where it enters the first of the three.
    std::optional<LocalLineHit> best;
    auto consider = [&best](const RayShapes::LineInterval& piece) {
        if (!piece.IsEmpty() && (!best || piece.enter < best->t)) {
            best = LocalLineHit{piece.enter, piece.enterNormal};
        }
    };
    consider(RayShapes::Sphere(origin, direction, axisVector * halfSegment, r));
    consider(RayShapes::Sphere(origin, direction, -axisVector * halfSegment, r));
    if (halfSegment > 0.0f) {
        RayShapes::LineInterval tube;
        RayShapes::ClipCylinder(tube, origin, direction, axisVector, r);
        RayShapes::ClipSlab(tube, origin, direction, axisVector, halfSegment);
        // Entering through a flat end of the tube happens inside an end sphere, which the
        // strict comparison above has already preferred.
        consider(tube);
    }
    return best;
}

}  // namespace Engine
