#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// An axis-aligned box of the object's local space, `size` across, centred on `center`.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // negative components count as their magnitude

    std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                   const glm::vec3& direction) const override;
};

}  // namespace Engine
