#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A sphere of the object's local space; a non-uniform scale stretches it into an ellipsoid.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // a negative radius counts as its magnitude

    std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                   const glm::vec3& direction) const override;
};

}  // namespace Engine
