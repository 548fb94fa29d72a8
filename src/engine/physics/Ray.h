#pragma once

#include <glm/glm.hpp>

namespace Engine {

// A half line in world space. `direction` is expected to be unit length; Physics normalises it
// anyway so that a sloppy caller still gets distances in world units.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
