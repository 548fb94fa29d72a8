/*
 * Turns a camera's lens settings and its object's position and rotation into matrices, and
 * converts points between world, viewport and screen. SafeLens and PixelRect stand between the raw
 * settings and the maths, so the projection and the conversions work from the same repaired
 * values. Viewport and screen y run downwards while view-space y runs up, hence the flips.
 * AllCameras and FindMain pick cameras out of the active scene.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/StableSort.h"
#include "engine/Trig.h"
#include "engine/render/SceneWalk.h"

namespace Engine {

namespace {
constexpr float MIN_FOV = 1.0f;
constexpr float MAX_FOV = 179.0f;
constexpr float MIN_NEAR = 0.001f;
// Keeps the perspective divide finite for points on the camera plane.
constexpr float MIN_VIEW_DEPTH = 1e-6f;
}  // namespace

// Repairs bad settings in the returned copy only; the fields keep what was set. A field of view of
// 200 becomes 179, and near 0 with far 0 becomes 0.001 and 1000.001.
Camera::Lens Camera::SafeLens() const {
    float fov = fieldOfView;
    float nearPlane = nearClipPlane;
    float farPlane = farClipPlane;
    // Phrased as what is valid, so NaN fails the test.
    const bool fovOk = fov >= MIN_FOV && fov <= MAX_FOV;
    const bool nearOk = nearPlane >= MIN_NEAR && std::isfinite(nearPlane);
    if (!fovOk) {
        // std::clamp would let NaN through, so it gets its own default.
        fov = std::isnan(fov) ? 60.0f : std::clamp(fov, MIN_FOV, MAX_FOV);
    }
    if (!nearOk) {
        nearPlane = MIN_NEAR;
    }
    // Tested against the near plane already repaired above, so this must come after it.
    const bool farOk = farPlane > nearPlane && std::isfinite(farPlane);
    if (!farOk) {
        farPlane = nearPlane + 1000.0f;
    }
    if ((!fovOk || !nearOk || !farOk) && !_warnedLens) {
        _warnedLens = true;
        LogWarning("Camera on '{}' has field of view {}, near {}, far {}; using {}, {}, {}",
                   Object().Name(), fieldOfView, nearClipPlane, farClipPlane, fov, nearPlane,
                   farPlane);
    }
    // Half the vertical angle: 90 degrees gives a tangent of 1.
    return {Math::Tan(fov * Math::DEG_TO_RAD * 0.5f), nearPlane, farPlane};
}

// The result is x, y, width, height in pixels. Width and height are above zero on every path,
// since Aspect and the conversions divide by them.
glm::vec4 Camera::PixelRect() const {
    const glm::ivec2 screen = GetRuntime().ScreenSize();
    const glm::vec4 whole(0.0f, 0.0f, static_cast<float>(std::max(screen.x, 1)),
                          static_cast<float>(std::max(screen.y, 1)));
    if (!pixelViewport) {
        return whole;
    }
    const glm::vec4 rect = *pixelViewport;
    // The negated test also sends a NaN size to the whole screen.
    if (!(rect.z > 0.0f && rect.w > 0.0f)) {
        if (!_warnedViewport) {
            _warnedViewport = true;
            LogWarning(
                "Camera on '{}' has an empty viewport ({} x {}); drawing to the whole screen",
                Object().Name(), rect.z, rect.w);
        }
        return whole;
    }
    return rect;
}

float Camera::Aspect() const {
    const glm::vec4 rect = PixelRect();
    return rect.z / rect.w;
}

// The inverse of moving and turning the camera: a point is shifted by minus the position first,
// then turned back. The object's scale is left out.
glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(transform.Rotation()));
    return glm::translate(inverseRotation, -transform.Position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const Lens lens = SafeLens();
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        aspect = 1.0f;
    }
    // glm::perspectiveLH_NO's matrix, built from the lens's tangent as it stands: its own would
    // take the tangent again through the C library.
    const float nearPlane = lens.nearPlane;
    const float farPlane = lens.farPlane;
    glm::mat4 projection(0.0f);
    projection[0][0] = 1.0f / (aspect * lens.tanHalfFov);
    projection[1][1] = 1.0f / lens.tanHalfFov;
    projection[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    // Indices are column, then row: this copies view z into w for the perspective divide. With
    // near 1 and far 3, depth 1 maps to (2 - 3) / 1 = -1 and depth 3 to (6 - 3) / 3 = 1.
    projection[2][3] = 1.0f;
    projection[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return projection;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    const glm::vec4 rect = PixelRect();
    return ViewportPointToRay(
        {(screenPixels.x - rect.x) / rect.z, (screenPixels.y - rect.y) / rect.w});
}

// The ray starts on the near plane, so distances along it count from there and not from the
// camera's position. Point (0.5, 0.5) looks straight ahead.
Ray Camera::ViewportPointToRay(glm::vec2 viewportPoint) const {
    const Lens lens = SafeLens();
    const float aspect = Aspect();
    // Through the near plane point in view space: x right, y up, z forward.
    const glm::vec3 viewDirection((viewportPoint.x * 2.0f - 1.0f) * lens.tanHalfFov * aspect,
                                  (1.0f - viewportPoint.y * 2.0f) * lens.tanHalfFov, 1.0f);
    const Transform& transform = GetTransform();
    const glm::quat rotation = transform.Rotation();
    Ray ray;
    // The direction still has z = 1 here, so scaling by the near distance lands exactly on the
    // near plane; normalising first would break that.
    ray.origin = transform.Position() + rotation * (viewDirection * lens.nearPlane);
    ray.direction = glm::normalize(rotation * viewDirection);
    return ray;
}

// With a 90 degree lens and aspect 1, view point (1, 1, 2) gives (0.75, 0.25, 2). The returned z
// is the unclamped depth: a point behind the camera has it negative and its x and y mirrored, so
// check z before using them.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& worldPoint) const {
    const Lens lens = SafeLens();
    const float aspect = Aspect();
    const Transform& transform = GetTransform();
    const glm::vec3 view =
        glm::conjugate(transform.Rotation()) * (worldPoint - transform.Position());
    float depth = view.z;
    if (std::abs(depth) < MIN_VIEW_DEPTH) {
        depth = depth < 0.0f ? -MIN_VIEW_DEPTH : MIN_VIEW_DEPTH;
    }
    const float ndcX = view.x / (depth * lens.tanHalfFov * aspect);
    const float ndcY = view.y / (depth * lens.tanHalfFov);
    return {(ndcX + 1.0f) * 0.5f, (1.0f - ndcY) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const glm::vec3 viewport = WorldToViewportPoint(worldPoint);
    const glm::vec4 rect = PixelRect();
    return {rect.x + viewport.x * rect.z, rect.y + viewport.y * rect.w, viewport.z};
}

// Undoes WorldToScreenPoint. The input z is depth along the camera's forward axis, not
// straight-line distance; at 0 every pixel gives the camera's position.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Lens lens = SafeLens();
    const glm::vec4 rect = PixelRect();
    const float aspect = rect.z / rect.w;
    const float vx = (screenPoint.x - rect.x) / rect.z;
    const float vy = (screenPoint.y - rect.y) / rect.w;
    const glm::vec3 view((vx * 2.0f - 1.0f) * lens.tanHalfFov * aspect * screenPoint.z,
                         (1.0f - vy * 2.0f) * lens.tanHalfFov * screenPoint.z, screenPoint.z);
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * view;
}

std::vector<Camera*> Camera::AllCameras(Runtime& runtime) {
    std::vector<Camera*> cameras;
    ForEachActiveObject(runtime, [&cameras](SceneObject& object) {
        for (Camera* camera : object.GetComponents<Camera>()) {
            if (camera->Enabled()) {
                cameras.push_back(camera);
            }
        }
    });
    // Lowest `depth` first; stability keeps equal depths in the order the scene walk met them.
    StableSort(cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// Among several main cameras the one with the lowest depth wins. Without one, the lowest-depth
// camera stands in, and null means no camera is enabled on an active object.
Camera* Camera::FindMain(Runtime& runtime) {
    const std::vector<Camera*> cameras = AllCameras(runtime);
    for (Camera* camera : cameras) {
        if (camera->isMain) {
            return camera;
        }
    }
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace Engine
