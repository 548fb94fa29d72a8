#include "game/actors/ReadableScale.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace Project {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292519943295f;

}  // namespace

void ReadableScale::SetGroundMark(Engine::MeshRenderer* mark) {
    _groundMark = Engine::Handle<Engine::MeshRenderer>(mark);
}

float ReadableScale::ScaleFor(float pixels, float screenHeight) const {
    const float wanted = minScreenShare * screenHeight;
    if (pixels <= 0.0f) {
        return maxScale;  // edge-on or behind the camera: as large as it may get
    }
    return std::clamp(wanted / pixels, 1.0f, maxScale);
}

void ReadableScale::Start() {
    _standingHeight = Object().GetTransform().Position().y;
    Apply();
}

void ReadableScale::Apply() {
    Engine::Transform& transform = Object().GetTransform();
    const glm::vec3 feet = transform.Position();
    if (Engine::MeshRenderer* mark = _groundMark.Get()) {
        const bool standing = feet.y >= _standingHeight - MARK_DROP_TOLERANCE;
        if (mark->Enabled() != standing) {
            mark->SetEnabled(standing);
        }
    }

    if (_camera.Get() == nullptr) {
        _camera = Engine::Handle<Engine::Camera>(Engine::Camera::FindMain(GetRuntime()));
    }
    const Engine::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        transform.SetLocalScale(glm::vec3(1.0f));
        return;
    }
    // The figure upright at scale 1 as the camera sees it from its middle: its height over the
    // distance along the view, times the part of the vertical that lies across the view. Every
    // figure asks, so this is kept to a few multiplications rather than two full projections.
    const Engine::Transform& eye = camera->GetTransform();
    const glm::vec3 forward = eye.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 middle = feet + glm::vec3(0.0f, figureHeight * 0.5f, 0.0f);
    const float depth = glm::dot(middle - eye.Position(), forward);
    const float screenHeight = camera->PixelRect().w;
    float pixels = 0.0f;
    if (depth > camera->nearClipPlane) {
        const float focal =
            screenHeight * 0.5f / std::tan(camera->fieldOfView * 0.5f * DEGREES_TO_RADIANS);
        const float across = std::sqrt(std::max(0.0f, 1.0f - forward.y * forward.y));
        pixels = figureHeight * focal * across / depth;
    }
    transform.SetLocalScale(glm::vec3(ScaleFor(pixels, screenHeight)));
}

}  // namespace Project
