/*
 * Keeps a list of collider pointers and answers ray queries by testing each one in turn, so a
 * query's cost grows with the list. Raycast and RaycastAll share one path: CleanRay vets and
 * normalises the ray once, Accepts filters each collider, and the collider's own Raycast does the
 * geometry. The list stays in registration order, and both queries lean on that for ties.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/StableSort.h"
#include "engine/physics/Collider.h"

namespace Engine {

void Physics::Register(Collider& collider) {
    // A collider is listed at most once, so RaycastAll cannot report it twice.
    if (std::find(_colliders.begin(), _colliders.end(), &collider) == _colliders.end()) {
        _colliders.push_back(&collider);
    }
}

void Physics::Unregister(Collider& collider) {
    // Erase, not swap-remove: the order is the tie-break and must survive removals.
    std::erase(_colliders, &collider);
}

bool Physics::Accepts(const Collider& collider, int layerMask) const {
    return collider.IsActiveAndEnabled() && IsLayerInMask(collider.Object().Layer(), layerMask);
}

std::optional<Ray> Physics::CleanRay(const Ray& ray, float maxDistance) {
    // An unusable distance is a silent miss, while an unusable ray is also logged; infinity
    // passes.
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        return std::nullopt;
    }
    // A NaN or infinite component makes the length non-finite, so one test covers the whole
    // direction.
    const float length = glm::length(ray.direction);
    if (!std::isfinite(length) || length < 1e-8f || !std::isfinite(ray.origin.x) ||
        !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z)) {
        LogWarning(
            "Ray cast with an unusable ray (origin {}, {}, {}; direction {}, {}, {}); no hit",
            ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y,
            ray.direction.z);
        return std::nullopt;
    }
    return Ray{ray.origin, ray.direction / length};
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) const {
    const std::optional<Ray> clean = CleanRay(ray, maxDistance);
    if (!clean) {
        return std::nullopt;
    }
    std::optional<RaycastHit> best;
    for (Collider* collider : _colliders) {
        if (!Accepts(*collider, layerMask)) {
            continue;
        }
        std::optional<RaycastHit> hit = collider->Raycast(*clean, maxDistance);
        // With `<=` a later collider at an equal distance would replace the earlier one.
        if (hit && (!best || hit->distance < best->distance)) {
            best = hit;
        }
    }
    return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            int layerMask) const {
    std::vector<RaycastHit> hits;
    const std::optional<Ray> clean = CleanRay(ray, maxDistance);
    if (!clean) {
        return hits;
    }
    for (Collider* collider : _colliders) {
        if (!Accepts(*collider, layerMask)) {
            continue;
        }
        if (std::optional<RaycastHit> hit = collider->Raycast(*clean, maxDistance)) {
            hits.push_back(*hit);
        }
    }
    StableSort(hits,
               [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Engine
