/*
 * Takes the light's direction from its transform on each call, so it follows rotation.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/Transform.h"

namespace Engine {

glm::vec3 DirectionalLight::Direction() const {
    return GetTransform().Forward();
}

}  // namespace Engine
