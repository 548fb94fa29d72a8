#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A regular hexagonal prism standing along local y, centred on `center`. Its corners lie at
// `radius` (the circumradius) at angles 0, 60, ..., 300 degrees from local +x towards +z, so two
// flat sides face +z and -z at the inradius radius * sqrt(3) / 2. MeshFactory::HexPrism builds
// the matching mesh.
class HexPrismCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1.0f;

    std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                   const glm::vec3& direction) const override;
};

}  // namespace Engine
