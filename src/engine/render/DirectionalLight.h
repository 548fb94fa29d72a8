#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

// Light from far away (the sun), shining along the object's forward axis.
class DirectionalLight : public Component {
public:
    glm::vec3 color{1.0f};
    float intensity = 1.0f;

    // World direction the light travels in (unit length).
    glm::vec3 Direction() const;
};

}  // namespace Engine
