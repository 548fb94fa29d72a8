/*
 * Declares a node of the transform tree that keeps just its local position, rotation and scale.
 * The tree itself belongs to the scene objects: Parent() asks the owner each time, so no link here
 * needs updating when the owner gets another parent.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values are
// derived on demand by walking up the parents, so they are always current.
class Transform {
public:
    // The reference can't be reseated, so the owner must outlive its transform and a transform
    // can't be assigned to another.
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& Object() const { return _owner; }
    Transform* Parent() const;

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    // Stored as given, without normalizing, so callers should pass a unit quaternion.
    void SetLocalRotation(const glm::quat& rotation) { _localRotation = rotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    // Needs a nonzero scale on each axis up the chain, or the matrix has no inverse.
    glm::mat4 WorldToLocalMatrix() const;

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& worldPosition);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& worldRotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
    glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

private:
    SceneObject& _owner;
    glm::vec3 _localPosition{0.0f};
    // The first argument is w, which makes this the identity rotation.
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace Engine
