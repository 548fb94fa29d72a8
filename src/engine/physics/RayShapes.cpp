/*
 * Solves a line against a slab, a cylinder and a sphere for the range of t spent inside. The two
 * Clip functions intersect their range with the interval passed in, so calls can be chained and an
 * interval once empty stays empty. Sphere starts a fresh interval instead.
 */
#include "engine/physics/RayShapes.h"

#include <cmath>

namespace Engine::RayShapes {

namespace {
constexpr float PARALLEL_EPSILON = 1e-12f;

void Narrow(LineInterval& interval, float enter, float exit, const glm::vec3& enterNormal) {
    // Both comparisons are strict, so on equal entries the normal of the earlier piece is kept.
    if (enter > interval.enter) {
        interval.enter = enter;
        interval.enterNormal = enterNormal;
    }
    if (exit < interval.exit) {
        interval.exit = exit;
    }
}

void MakeEmpty(LineInterval& interval) {
    interval.enter = std::numeric_limits<float>::infinity();
    interval.exit = -std::numeric_limits<float>::infinity();
}
}  // namespace

void ClipSlab(LineInterval& interval, const glm::vec3& origin, const glm::vec3& direction,
              const glm::vec3& normal, float halfExtent) {
    const float along = glm::dot(direction, normal);
    const float start = glm::dot(origin, normal);
    // A parallel line is inside the slab for its whole length or not at all, and dividing by
    // `along` would blow up.
    if (std::abs(along) < PARALLEL_EPSILON) {
        if (std::abs(start) > halfExtent) {
            MakeEmpty(interval);
        }
        return;
    }
    // With halfExtent 1, start -3 and along 2 these are 1 and 2: the line enters at t = 1 through
    // the minus face.
    const float toMinus = (-halfExtent - start) / along;
    const float toPlus = (halfExtent - start) / along;
    // Moving along +normal the line comes in through the -halfExtent face, and the other way.
    if (along > 0.0f) {
        Narrow(interval, toMinus, toPlus, -normal);
    } else {
        Narrow(interval, toPlus, toMinus, normal);
    }
}

void ClipCylinder(LineInterval& interval, const glm::vec3& origin, const glm::vec3& direction,
                  const glm::vec3& axis, float radius) {
    // Removing the part along the axis leaves a line against a circle; this holds only for a unit
    // axis.
    const glm::vec3 o = origin - axis * glm::dot(origin, axis);
    const glm::vec3 d = direction - axis * glm::dot(direction, axis);
    const float a = glm::dot(d, d);
    const float c = glm::dot(o, o) - radius * radius;
    if (a < PARALLEL_EPSILON) {
        if (c > 0.0f) {
            MakeEmpty(interval);
        }
        return;
    }
    const float b = glm::dot(o, d);
    // With b as half the usual coefficient the factors 2 and 4 cancel. For o (-3, 0, 0), d (1, 0,
    // 0) and radius 1: b = -3, c = 8, disc = 1, so enter is 2 and exit 4.
    const float disc = b * b - a * c;
    if (disc < 0.0f) {
        MakeEmpty(interval);
        return;
    }
    const float root = std::sqrt(disc);
    const float enter = (-b - root) / a;
    const float exit = (-b + root) / a;
    Narrow(interval, enter, exit, o + d * enter);
}

LineInterval Sphere(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& center,
                    float radius) {
    LineInterval interval;
    const glm::vec3 o = origin - center;
    const float a = glm::dot(direction, direction);
    const float b = glm::dot(o, direction);
    const float c = glm::dot(o, o) - radius * radius;
    const float disc = b * b - a * c;
    if (a < PARALLEL_EPSILON || disc < 0.0f) {
        MakeEmpty(interval);
        return interval;
    }
    const float root = std::sqrt(disc);
    interval.enter = (-b - root) / a;
    interval.exit = (-b + root) / a;
    // Centre to entry point, so its length is the radius; at radius 0 it is zero and
    // Collider::Raycast uses the reversed ray direction.
    interval.enterNormal = o + direction * interval.enter;
    return interval;
}

glm::vec3 AxisVector(int axis) {
    switch (axis) {
        case 0:
            return {1, 0, 0};
        case 2:
            return {0, 0, 1};
        default:
            return {0, 1, 0};
    }
}

}  // namespace Engine::RayShapes
