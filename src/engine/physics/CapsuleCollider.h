#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along local x, y or z (`axis` 0, 1, 2): `height` is the whole length, caps
// included, so a height below twice the radius leaves a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                   const glm::vec3& direction) const override;
};

}  // namespace Engine
