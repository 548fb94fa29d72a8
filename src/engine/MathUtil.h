#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conventions (shared by every layer): the world is left-handed with +x right, +y up and +z
// forward; a camera looks along its local +z. Rotations are unit quaternions; Euler angles are in
// degrees and apply z first, then x, then y, so Euler(30, 0, 0) tilts a forward view down by 30
// degrees.
namespace Engine::Math {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;

glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}
// Euler angles in degrees, each in [0, 360), such that Euler(ToEuler(q)) rotates like q.
glm::vec3 ToEuler(const glm::quat& rotation);
// The rotation that turns +z to `forward` and +y as close to `up` as it can.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
float Clamp01(float value);
float Lerp(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// Component-wise interpolation, normalised, along the shorter way round; t clamped to [0, 1].
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

}  // namespace Engine::Math
