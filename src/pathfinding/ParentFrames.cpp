/*
 * Converts between local and world positions and rotations with parent matrices and quaternions
 * that FrameOf computes once and keeps until the next Begin. Begin must therefore run before the
 * first access of a step, and the answers of its callback must hold until the next Begin, because
 * each parent is looked into once. Where FrameOf gives null, the accessors go through the
 * transform itself.
 */
#include "pathfinding/ParentFrames.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Pathfinding {

void ParentFrames::Begin(std::function<bool(const Engine::SceneObject&)> moves) {
    _moves = std::move(moves);
    _frames.clear();
    _moving.clear();
}

const ParentFrames::Frame* ParentFrames::FrameOf(const Engine::Transform& parent) {
    for (const Frame& frame : _frames) {
        if (frame.parent == &parent) {
            return &frame;
        }
    }
    if (std::find(_moving.begin(), _moving.end(), &parent) != _moving.end()) {
        return nullptr;
    }
    // Starts at the parent's own object and climbs to the root, since a move anywhere above would
    // make a kept matrix stale.
    for (const Engine::SceneObject* object = &parent.Object(); object != nullptr;
         object = object->Parent()) {
        if (_moves && _moves(*object)) {
            _moving.push_back(&parent);
            return nullptr;
        }
    }
    Frame frame;
    frame.parent = &parent;
    frame.toWorld = parent.LocalToWorldMatrix();
    frame.toLocal = parent.WorldToLocalMatrix();
    frame.rotation = parent.Rotation();
    frame.inverseRotation = glm::inverse(frame.rotation);
    _frames.push_back(frame);
    // The pointer holds only until the next frame is added, as growing the vector may relocate the
    // frames; the callers use it at once.
    return &_frames.back();
}

// Each of the four below is its Engine::Transform namesake with the parent's frame kept.

glm::vec3 ParentFrames::Position(const Engine::Transform& transform) {
    const Engine::Transform* parent = transform.Parent();
    if (parent == nullptr) {
        return transform.LocalPosition();
    }
    const Frame* frame = FrameOf(*parent);
    if (frame == nullptr) {
        return transform.Position();
    }
    return glm::vec3(frame->toWorld * glm::vec4(transform.LocalPosition(), 1.0f));
}

void ParentFrames::SetPosition(Engine::Transform& transform, const glm::vec3& world) {
    const Engine::Transform* parent = transform.Parent();
    const Frame* frame = parent != nullptr ? FrameOf(*parent) : nullptr;
    if (frame == nullptr) {
        transform.SetPosition(world);
        return;
    }
    transform.SetLocalPosition(glm::vec3(frame->toLocal * glm::vec4(world, 1.0f)));
}

glm::quat ParentFrames::Rotation(const Engine::Transform& transform) {
    const Engine::Transform* parent = transform.Parent();
    const Frame* frame = parent != nullptr ? FrameOf(*parent) : nullptr;
    if (frame == nullptr) {
        return transform.Rotation();
    }
    return frame->rotation * transform.LocalRotation();
}

void ParentFrames::SetRotation(Engine::Transform& transform, const glm::quat& world) {
    const Engine::Transform* parent = transform.Parent();
    const Frame* frame = parent != nullptr ? FrameOf(*parent) : nullptr;
    if (frame == nullptr) {
        transform.SetRotation(world);
        return;
    }
    // World is parent times local, so local is the parent's inverse times world: a parent turned
    // 90 degrees and a goal of 120 about the same axis leave 30.
    transform.SetLocalRotation(frame->inverseRotation * world);
}

}  // namespace Pathfinding
