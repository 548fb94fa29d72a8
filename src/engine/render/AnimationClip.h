#pragma once

#include <functional>
#include <string>

namespace Engine {

class SceneObject;

// A named stretch of animation. The pose function, when there is one, sets up the animated
// object's tree (positions, rotations, scales of its children) for a time in 0..length seconds;
// clips are procedural, so any parameter can be driven.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::function<void(SceneObject& object, float timeSeconds)> pose;
};

}  // namespace Engine
