#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Pathfinding {

// The world frames of the parents of the transforms the followers read and move in one step,
// each worked out once. A transform's world position and rotation are its parent's frame applied
// to its local ones, and a crowd's followers (and the tiles they head for) share a parent or two,
// so a step reads each parent chain once instead of once a follower. Reads and writes go through
// the same arithmetic as Engine::Transform's, so the values are the same bit for bit.
//
// A parent that is, or lies under, an object the step moves is never kept: its frame is read
// afresh each time, as the transform itself would.
class ParentFrames {
public:
    // Forgets every frame, at the start of a step; `moves` tells whether the step may move an
    // object itself.
    void Begin(std::function<bool(const Engine::SceneObject&)> moves);

    glm::vec3 Position(const Engine::Transform& transform);
    void SetPosition(Engine::Transform& transform, const glm::vec3& world);
    glm::quat Rotation(const Engine::Transform& transform);
    void SetRotation(Engine::Transform& transform, const glm::quat& world);

private:
    struct Frame {
        const Engine::Transform* parent = nullptr;
        glm::mat4 toWorld{1.0f};
        glm::mat4 toLocal{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The kept frame of `parent`, or null when the step may move it.
    const Frame* FrameOf(const Engine::Transform& parent);

    std::function<bool(const Engine::SceneObject&)> _moves;
    std::vector<Frame> _frames;
    std::vector<const Engine::Transform*> _moving;  // parents found to move, not kept
};

}  // namespace Pathfinding
