#include "engine/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Trig.h"

namespace Engine::Math {

namespace {

// glm::angleAxis with our sine and cosine: the rotation by `radians` about a unit axis.
glm::quat RadiansAxis(float radians, const glm::vec3& unitAxis) {
    const float half = radians * 0.5f;
    const float s = Sin(half);
    return glm::quat(Cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

}  // namespace

glm::quat Euler(const glm::vec3& degrees) {
    const glm::quat qx = RadiansAxis(degrees.x * DEG_TO_RAD, glm::vec3(1, 0, 0));
    const glm::quat qy = RadiansAxis(degrees.y * DEG_TO_RAD, glm::vec3(0, 1, 0));
    const glm::quat qz = RadiansAxis(degrees.z * DEG_TO_RAD, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    if (wrapped >= 360.0f) {
        wrapped -= 360.0f;
    }
    return wrapped;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& rotation) {
    // R = Ry * Rx * Rz; read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[col][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = Math::Asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f) {
        y = Math::Atan2(m[2][0], m[2][2]);
        z = Math::Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole yaw into y.
        y = Math::Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * RAD_TO_DEG), Wrap360(y * RAD_TO_DEG), Wrap360(z * RAD_TO_DEG)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) {
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        // Looking straight along `up`: any right angle will do; pick one that is stable.
        right = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    glm::mat3 basis(right, trueUp, f);
    return glm::normalize(glm::quat_cast(basis));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return RadiansAxis(degrees * DEG_TO_RAD, glm::normalize(axis));
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    // glm::slerp's way (the shorter arc, a plain blend when nearly parallel) with our trigonometry.
    const float u = Clamp01(t);
    glm::quat end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        end = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) {
        return glm::quat(glm::mix(a.w, end.w, u), glm::mix(a.x, end.x, u), glm::mix(a.y, end.y, u),
                         glm::mix(a.z, end.z, u));
    }
    const float angle = Acos(cosTheta);
    return (Sin((1.0f - u) * angle) * a + Sin(u * angle) * end) / Sin(angle);
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    const float u = Clamp01(t);
    // q and -q are the same rotation; blending toward the nearer one takes the short way.
    const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
    const glm::quat blended = a * (1.0f - u) + end * u;
    const float length = glm::length(blended);
    return length > 0.0f ? blended / length : end;
}

}  // namespace Engine::Math
