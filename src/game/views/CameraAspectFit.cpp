#include "game/views/CameraAspectFit.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"

namespace Project {

float CameraAspectFit::FieldOfViewFor(float referenceFieldOfView, float aspect) {
    if (!(aspect > 0.0f) || aspect >= REFERENCE_ASPECT) {
        return referenceFieldOfView;
    }
    const float halfTangent = std::tan(glm::radians(referenceFieldOfView) * 0.5f);
    const float fieldOfView =
        glm::degrees(2.0f * std::atan(halfTangent * REFERENCE_ASPECT / aspect));
    // A sliver of a window would ask for nearly 180 degrees, where the projection degenerates;
    // such a view cannot show the board anyway.
    return std::min(fieldOfView, MAX_FIELD_OF_VIEW);
}

void CameraAspectFit::Apply() {
    auto* camera = Object().GetComponent<Engine::Camera>();
    if (camera == nullptr) {
        return;
    }
    const glm::vec2 screen(GetRuntime().ScreenSize());
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : REFERENCE_ASPECT;
    camera->fieldOfView = FieldOfViewFor(referenceFieldOfView, aspect);
}

}  // namespace Project
