/*
 * Computes world values by recursion up the parent chain, so a getter costs more the deeper the
 * object sits. World setters convert into the parent's space and store the local result, so the
 * object still follows later parent changes. Points go through the full matrices, while rotations
 * and directions use quaternions alone and leave scale out.
 */
#include "engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/MathUtil.h"
#include "engine/SceneObject.h"

namespace Engine {

Transform* Transform::Parent() const {
    SceneObject* parent = _owner.Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

glm::vec3 Transform::LocalEulerAngles() const {
    return Math::ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = Math::Euler(degrees);
}

glm::mat4 Transform::LocalMatrix() const {
    // Built as T * R * S, so a point is scaled, then rotated, then moved: with scale 2 and
    // position (1, 0, 0), the point (1, 0, 0) lands on (3, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    // The local position is already in the parent's space, so the parent's matrix applies, not
    // this one's.
    return parent != nullptr ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& worldPosition) {
    const Transform* parent = Parent();
    _localPosition =
        parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    const Transform* parent = Parent();
    // Solves parent * local = world for local; the inverse stands on the left because quaternion
    // products don't commute.
    _localRotation =
        parent != nullptr ? glm::inverse(parent->Rotation()) * worldRotation : worldRotation;
}

glm::vec3 Transform::EulerAngles() const {
    return Math::ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Math::Euler(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& localPoint) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& localDirection) const {
    return Rotation() * localDirection;
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    // The look direction is in world space, so it goes through SetRotation to become local.
    SetRotation(Math::LookRotation(worldTarget - Position(), worldUp));
}

}  // namespace Engine
