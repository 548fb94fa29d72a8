#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A flat-ended cylinder along local x, y or z (`axis` 0, 1, 2), `height` long.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                   const glm::vec3& direction) const override;
};

}  // namespace Engine
