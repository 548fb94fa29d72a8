#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class SceneObject;

// Where a ray met a collider, in world space. The pointers stay valid until the end of the frame
// (destruction is deferred), so keep a Handle to hold on longer.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, pointing out of the surface that was hit
    float distance = 0.0f;   // from the ray's origin, in world units
};

}  // namespace Engine
