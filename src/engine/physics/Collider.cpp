#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/Physics.h"

namespace Engine {

void Collider::OnAttach() {
    GetRuntime().GetPhysics().Register(*this);
}
void Collider::OnDetach() {
    GetRuntime().GetPhysics().Unregister(*this);
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    const glm::mat3 linear(world);
    // A zero scale flattens the shape to nothing; inverting it would only make NaNs.
    const float det = glm::determinant(linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) {
        return std::nullopt;
    }
    const glm::mat4 toLocal = glm::inverse(world);
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const std::optional<LocalLineHit> local = IntersectLocalLine(origin, direction);
    // An entry behind the origin means the ray starts inside the shape or past it: no hit.
    if (!local || !(local->t >= 0.0f) || local->t > maxDistance) {
        return std::nullopt;
    }
    // Normals go through the inverse transpose so that non-uniform scale keeps them perpendicular.
    glm::vec3 normal = glm::transpose(glm::mat3(toLocal)) * local->normal;
    const float length = glm::length(normal);
    normal = length > 0.0f ? normal / length : -ray.direction;

    RaycastHit hit;
    hit.collider = const_cast<Collider*>(this);
    hit.object = &Object();
    hit.distance = local->t;
    hit.point = ray.GetPoint(local->t);
    hit.normal = normal;
    return hit;
}

}  // namespace Engine
