#pragma once

#include <glm/glm.hpp>

namespace Engine {

// One live particle of a ParticleSystem, in the system's simulation space (the object's local
// space or the world).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // units per second
    glm::vec4 color{1.0f};     // current colour, already blended over the lifetime
    float size = 1.0f;         // current size
    float startSize = 1.0f;
    float rotation = 0.0f;         // degrees about the view axis
    float angularVelocity = 0.0f;  // degrees per second
    float age = 0.0f;              // seconds
    float lifetime = 1.0f;         // seconds

    float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

}  // namespace Engine
