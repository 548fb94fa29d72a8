#pragma once

#include <limits>

#include <glm/glm.hpp>

// Line-versus-primitive pieces shared by the colliders. Every shape is convex, so a line meets it
// in one interval [enter, exit]; pieces narrow that interval (intersections) or pick the earliest
// entry (unions). Directions need not be unit length.
namespace Engine::RayShapes {

struct LineInterval {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    glm::vec3 enterNormal{0.0f};

    bool IsEmpty() const { return !(enter <= exit); }
};

// Narrows `interval` to the slab -halfExtent <= dot(p, normal) <= halfExtent.
void ClipSlab(LineInterval& interval, const glm::vec3& origin, const glm::vec3& direction,
              const glm::vec3& normal, float halfExtent);
// Narrows `interval` to the infinite cylinder of `radius` around the unit `axis` through 0.
void ClipCylinder(LineInterval& interval, const glm::vec3& origin, const glm::vec3& direction,
                  const glm::vec3& axis, float radius);
// The line's interval inside a sphere; empty when it misses.
LineInterval Sphere(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& center,
                    float radius);
// A unit vector along local x, y or z for axis 0, 1 or 2 (others fall back to y).
glm::vec3 AxisVector(int axis);

}  // namespace Engine::RayShapes
