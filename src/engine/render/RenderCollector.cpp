/*
 * Turns the active objects of a runtime into a RenderList for one camera: view data first, then
 * one walk over the objects, then a sort of each draw list. The walk appends lights, meshes and
 * particle systems to `out`, with no test against the camera's frustum. The list holds raw
 * pointers to components, meshes and materials, so it is good only while those and this collector
 * stay alive.
 */
#include "engine/render/RenderCollector.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/StableSort.h"
#include "engine/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneWalk.h"

namespace Engine {

namespace {
// Squared distances sort the same as real ones and save the square root.
float DistanceSq(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

RenderCollector::RenderCollector()
    : _missingMaterial(std::make_shared<Material>("Missing", glm::vec4(1.0f, 0.0f, 1.0f, 1.0f),
                                                  ShadingKind::Unlit)) {}

RenderList RenderCollector::Collect(Runtime& runtime, const Camera& camera) const {
    RenderList list;
    Collect(runtime, camera, list);
    return list;
}

void RenderCollector::Collect(Runtime& runtime, const Camera& camera, RenderList& out) const {
    out.Clear();
    const Transform& eye = camera.GetTransform();
    out.camera.camera = &camera;
    out.camera.view = camera.ViewMatrix();
    out.camera.viewport = camera.PixelRect();
    // Takes the aspect from the rectangle stored just above, so the projection and the viewport in
    // the list agree.
    out.camera.projection = camera.ProjectionMatrix(out.camera.viewport.z / out.camera.viewport.w);
    out.camera.clearColor = camera.clearColor;
    out.camera.position = eye.Position();
    out.camera.forward = eye.Forward();
    const glm::vec3 eyePosition = out.camera.position;

    ForEachActiveObject(runtime, [&](SceneObject& object) {
        // Lights shine on everything, whatever the camera's mask.
        for (const DirectionalLight* light : object.GetComponents<DirectionalLight>()) {
            if (light->Enabled()) {
                out.lights.push_back({light, light->Direction(), light->color, light->intensity});
            }
        }
        // Leaves the visit for this object only; the walk still goes on to its children, which are
        // tested by their own layers.
        if (!IsLayerInMask(object.Layer(), camera.cullingMask)) {
            return;
        }
        const std::vector<MeshRenderer*> renderers = object.GetComponents<MeshRenderer>();
        const std::vector<ParticleSystem*> systems = object.GetComponents<ParticleSystem>();
        if (renderers.empty() && systems.empty()) {
            return;
        }
        const glm::mat4 world = object.GetTransform().LocalToWorldMatrix();
        for (const MeshRenderer* renderer : renderers) {
            const Mesh* mesh = renderer->GetMesh().get();
            if (!renderer->Enabled() || mesh == nullptr || mesh->TriangleCount() == 0) {
                continue;
            }
            const Material* material = renderer->GetMaterial() != nullptr
                                           ? renderer->GetMaterial().get()
                                           : _missingMaterial.get();
            RenderList::MeshDraw draw;
            draw.mesh = mesh;
            draw.material = material;
            draw.renderer = renderer;
            draw.object = &object;
            draw.world = world;
            // The queue orders draws within a pass but does not choose the pass: an opaque
            // material with queue 3500 still goes to `out.opaque`.
            draw.queue = material->RenderQueue();
            // Measured to the centre of the bounds, since a mesh may lie far from its object's
            // origin.
            draw.distanceSq = DistanceSq(
                glm::vec3(world * glm::vec4(mesh->GetBounds().Center(), 1.0f)), eyePosition);
            (material->IsTranslucent() ? out.translucent : out.opaque).push_back(draw);
        }
        for (const ParticleSystem* system : systems) {
            // A stopped system is still drawn while particles from it are alive.
            if (!system->Enabled() || system->ParticleCount() == 0) {
                continue;
            }
            RenderList::ParticleDraw draw;
            draw.system = system;
            draw.material = system->material.get();
            draw.mesh = system->mesh.get();
            // World-space particles were already transformed when spawned, so the object's matrix
            // would move them twice.
            draw.world =
                system->simulationSpace == ParticleSystem::Space::Local ? world : glm::mat4(1.0f);
            // Column 3 is the object's position; it stands for the whole system, even when its
            // world-space particles have been left behind.
            draw.distanceSq = DistanceSq(glm::vec3(world[3]), eyePosition);
            out.particles.push_back(draw);
        }
    });

    // Stable sorts: equal keys keep scene order, so frames never flicker between orders.
    StableSort(out.opaque, [](const RenderList::MeshDraw& a, const RenderList::MeshDraw& b) {
        // Queue comes before distance: entries of queue and squared distance (2000, 25), (2000, 4)
        // and (1000, 100) end up as 100, 4, 25.
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        return a.distanceSq < b.distanceSq;
    });
    StableSort(out.translucent, [](const RenderList::MeshDraw& a, const RenderList::MeshDraw& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        return a.distanceSq > b.distanceSq;
    });
    StableSort(out.particles,
               [](const RenderList::ParticleDraw& a, const RenderList::ParticleDraw& b) {
                   return a.distanceSq > b.distanceSq;
               });
}

}  // namespace Engine
