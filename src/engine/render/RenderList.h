#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Camera;
class DirectionalLight;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class SceneObject;

// Everything one camera draws in a frame, flattened out of the scene tree so that a backend needs
// no knowledge of objects or components. The pointers live until the end of the frame.
struct RenderList {
    struct View {
        const Camera* camera = nullptr;
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::vec4 viewport{0.0f};  // x, y, width, height in pixels from the top-left corner
        glm::vec4 clearColor{0.0f};
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
    };
    struct Light {
        const DirectionalLight* light = nullptr;
        glm::vec3 direction{0.0f, 0.0f, 1.0f};  // the way the light travels
        glm::vec3 color{1.0f};
        float intensity = 1.0f;
    };
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        const MeshRenderer* renderer = nullptr;
        const SceneObject* object = nullptr;
        glm::mat4 world{1.0f};
        int queue = 0;
        float distanceSq = 0.0f;  // from the camera to the world centre of the mesh bounds
    };
    struct ParticleDraw {
        const ParticleSystem* system = nullptr;
        const Material* material = nullptr;  // null: the backend's default particle look
        const Mesh* mesh = nullptr;          // null: camera-facing quads
        glm::mat4 world{1.0f};  // to world space: the object's matrix for local simulation
        float distanceSq = 0.0f;
    };

    View camera;
    std::vector<Light> lights;
    // Drawn first: by render queue, then front to back to spare fill rate.
    std::vector<MeshDraw> opaque;
    // Then these: by render queue, then back to front so blending composes correctly.
    std::vector<MeshDraw> translucent;
    // Last, back to front.
    std::vector<ParticleDraw> particles;

    void Clear() {
        camera = {};
        lights.clear();
        opaque.clear();
        translucent.clear();
        particles.clear();
    }
};

}  // namespace Engine
