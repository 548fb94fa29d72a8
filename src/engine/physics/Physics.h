#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;

// The runtime's colliders and ray queries. There is no rigid-body simulation: the game only needs
// to know what a tap or a line of sight meets.
//
// A ray that starts inside a collider does not hit that collider (it would otherwise report every
// enclosing volume at distance 0 and hide what the ray really points at); a ray starting exactly
// on a surface and going in hits it at distance 0.
class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    Physics() = default;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Colliders call these from OnAttach / OnDetach; registration order breaks distance ties.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    std::size_t ColliderCount() const { return _colliders.size(); }

    // The nearest hit among enabled colliders of objects active in the hierarchy whose layer is
    // in `layerMask`, no farther than `maxDistance`. On equal distances the collider registered
    // first wins, so results never depend on memory layout.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                      int layerMask = DEFAULT_RAYCAST_LAYERS) const;
    // Every such hit, nearest first (ties in registration order).
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                       int layerMask = DEFAULT_RAYCAST_LAYERS) const;

private:
    bool Accepts(const Collider& collider, int layerMask) const;
    static std::optional<Ray> CleanRay(const Ray& ray, float maxDistance);

    std::vector<Collider*> _colliders;
};

}  // namespace Engine
