#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"

namespace Engine {

class Runtime;

// A perspective view of the world from the object's position, looking along its local +z (scale
// is ignored). Screen coordinates are pixels from the top-left corner with y going down;
// viewport coordinates are the same but 0..1 across the camera's own pixel rectangle.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;  // cameras draw in increasing depth, so higher ones overlay lower ones
    int cullingMask = ALL_LAYERS;
    bool isMain = false;
    // x, y, width, height in pixels from the top-left corner; empty means the whole screen.
    std::optional<glm::vec4> pixelViewport;

    // The viewport actually used: the whole screen when none is set or the one set is empty.
    glm::vec4 PixelRect() const;
    float Aspect() const;

    glm::mat4 ViewMatrix() const;
    // OpenGL clip space (x, y, z in -1..1 after the divide) from left-handed view space.
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

    // Rays start on the near plane and are unit length.
    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    Ray ViewportPointToRay(glm::vec2 viewportPoint) const;
    // x, y in pixels (top-left origin); z is the distance in front of the camera along its view
    // direction, negative behind it.
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& worldPoint) const;
    // The inverse of WorldToScreenPoint: z is the distance along the view direction.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    // Enabled cameras of active objects in every loaded scene and the persistent one, by
    // increasing depth (ties in scene order).
    static std::vector<Camera*> AllCameras(Runtime& runtime);
    // The camera the game looks through: among those above, the lowest-depth one flagged
    // `isMain`, or the lowest-depth one at all when none is flagged. Null when there is none.
    static Camera* FindMain(Runtime& runtime);

private:
    struct Lens {
        float tanHalfFov;
        float nearPlane;
        float farPlane;
    };
    // The lens settings made safe to use; odd values are logged once per camera.
    Lens SafeLens() const;

    mutable bool _warnedLens = false;
    mutable bool _warnedViewport = false;
};

}  // namespace Engine
