#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

// Where a line meets a shape, in the object's local space.
struct LocalLineHit {
    // Line parameter of the entry point: origin + t * direction. Because the local direction is
    // the world direction carried through the inverse world matrix (and not renormalised), t is
    // also the world distance.
    float t = 0.0f;
    glm::vec3 normal{0.0f};  // outward, local space, any length
};

// A shape that ray casts can hit. The shape lives in the object's local space, offset by
// `center`, so the object's rotation and (non-uniform) scale bend it like the mesh it stands for.
// Whether it takes part is the component's enabled flag. Colliders join the runtime's Physics as
// soon as they are attached, whatever their object's state; Physics filters at query time.
class Collider : public Component {
public:
    glm::vec3 center{0.0f};

    // This collider alone, regardless of enabled state and layer. No hit when the ray starts
    // inside the shape (see Physics) or when the entry is beyond `maxDistance`.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // Where the whole line origin + t * direction first enters the shape (t may be negative), in
    // local space; none when the line misses. `direction` is not unit length.
    virtual std::optional<LocalLineHit> IntersectLocalLine(const glm::vec3& origin,
                                                           const glm::vec3& direction) const = 0;

protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace Engine
