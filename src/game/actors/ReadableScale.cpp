#include "game/actors/ReadableScale.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"

namespace Project {

float ReadableScale::ScaleFor(float pixels, float screenHeight) const {
    const float wanted = minScreenShare * screenHeight;
    if (pixels <= 0.0f) {
        return maxScale;  // edge-on or behind the camera: as large as it may get
    }
    return std::clamp(wanted / pixels, 1.0f, maxScale);
}

void ReadableScale::Apply() {
    if (_camera.Get() == nullptr) {
        _camera = Engine::Handle<Engine::Camera>(Engine::Camera::FindMain(GetRuntime()));
    }
    const Engine::Camera* camera = _camera.Get();
    Engine::Transform& transform = Object().GetTransform();
    if (camera == nullptr) {
        transform.SetLocalScale(glm::vec3(1.0f));
        return;
    }
    // The figure upright at scale 1, from its feet to the top of its head, as the camera sees it.
    const glm::vec3 feet = transform.Position();
    const glm::vec3 low = camera->WorldToScreenPoint(feet);
    const glm::vec3 high = camera->WorldToScreenPoint(feet + glm::vec3(0.0f, figureHeight, 0.0f));
    const float pixels = low.z > 0.0f && high.z > 0.0f ? glm::length(glm::vec2(high - low)) : 0.0f;
    transform.SetLocalScale(glm::vec3(ScaleFor(pixels, camera->PixelRect().w)));
}

}  // namespace Project
