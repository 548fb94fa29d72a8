/*
 * Places objects along the z axis before a fixed camera, collects a render list, and checks what
 * is in it and in which order. The fixture supplies the camera, a shared cube and two materials,
 * and Draw turns a name and a depth into a mesh renderer. Tests then change one property of an
 * object or material and compare the collected names. Objects are mostly created out of depth
 * order, so creation order alone would not give the expected lists.
 */
#include <string>
#include <vector>

#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCollector.h"

using namespace Engine;

namespace {

// Reduces draws to object names in list order, so one comparison checks both membership and
// sorting.
std::vector<std::string> Names(const std::vector<RenderList::MeshDraw>& draws) {
    std::vector<std::string> names;
    for (const RenderList::MeshDraw& draw : draws) {
        names.push_back(draw.object->Name());
    }
    return names;
}

}  // namespace

// A camera at z = -10 looks along +z at things placed along the z axis.
class RenderCollectorTest : public Testing::RuntimeTest {
protected:
    // With the camera at z = -10, an object at z lies z + 10 in front of it, so a larger z means
    // farther away.
    RenderCollectorTest() {
        SceneObject* eye = Make("Eye");
        eye->GetTransform().SetPosition({0, 0, -10});
        camera = eye->AddComponent<Camera>();
    }
    // The depth is local to the parent; the parents used here stay at the origin, so it is the
    // world depth as well. A null material is passed on as it is.
    MeshRenderer* Draw(const char* name, float z, std::shared_ptr<Material> material,
                       SceneObject* parent = nullptr) {
        SceneObject* object = Make(name, parent);
        object->GetTransform().SetLocalPosition({0, 0, z});
        return object->AddComponent<MeshRenderer>(cube, std::move(material));
    }

    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cube = MeshFactory::Box({1, 1, 1});
    std::shared_ptr<Material> solid = std::make_shared<Material>("Solid");
    std::shared_ptr<Material> glass =
        std::make_shared<Material>("Glass", glm::vec4(1, 1, 1, 0.4f), ShadingKind::Translucent);
    RenderCollector collector;
};

TEST_F(RenderCollectorTest, OpaqueFrontToBackThenTranslucentBackToFront) {
    Draw("FarSolid", 5, solid);
    Draw("NearGlass", 2, glass);
    Draw("NearSolid", 0, solid);
    Draw("FarGlass", 8, glass);
    auto early = std::make_shared<Material>("Sky");
    // The queue outranks distance: at z = 50 the sky is the farthest opaque object, yet it comes
    // first.
    early->renderQueue = 1000;
    Draw("Sky", 50, early);
    auto water = std::make_shared<Material>("Water", glm::vec4(1.0f), ShadingKind::Water);
    water->renderQueue = 3100;  // after the other translucent things, whatever the distance
    Draw("Water", 1, water);

    const RenderList list = collector.Collect(Rt(), *camera);
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Sky", "NearSolid", "FarSolid"}));
    EXPECT_EQ(Names(list.translucent),
              (std::vector<std::string>{"FarGlass", "NearGlass", "Water"}));
    // The list holds a plain pointer, so the material has to be kept alive elsewhere, here by the
    // fixture.
    EXPECT_EQ(list.translucent[0].material, glass.get());
    // Column 3 of the matrix is the translation.
    EXPECT_EQ(list.translucent[0].world[3], glm::vec4(0, 0, 8, 1));
    EXPECT_EQ(list.camera.camera, camera);
    EXPECT_EQ(list.camera.viewport, glm::vec4(0, 0, 720, 1280));
    EXPECT_EQ(list.camera.view, camera->ViewMatrix());
}

TEST_F(RenderCollectorTest, SkipsWhatIsOffDisabledEmptyOrCulled) {
    Draw("Shown", 0, solid);
    // From here on one reason for skipping per object: component disabled, object inactive, parent
    // inactive, layer masked out, no mesh, and a mesh without vertices. The last object has an
    // active parent and must still appear.
    Draw("Disabled", 1, solid)->SetEnabled(false);
    Draw("Inactive", 2, solid)->Object().SetActive(false);
    SceneObject* parent = Make("HiddenParent");
    parent->SetActive(false);
    Draw("UnderHidden", 3, solid, parent);
    Draw("Culled", 4, solid)->Object().SetLayer(5);
    Draw("NoMesh", 5, solid)->SetMesh(nullptr);
    Draw("EmptyMesh", 6, solid)->SetMesh(std::make_shared<Mesh>());
    Draw("Child", 7, solid, Make("Parent"));
    // Clears the bit of layer 5 and keeps the other layers visible.
    camera->cullingMask = ~LayerBit(5);

    RenderList list;
    collector.Collect(Rt(), *camera, list);
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Shown", "Child"}));

    camera->cullingMask = ALL_LAYERS;
    collector.Collect(Rt(), *camera, list);  // reused list: refilled, not appended
    // Culled returns at z = 4, between 0 and 7. An appended list would hold five names instead of
    // three.
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Shown", "Culled", "Child"}));
}

TEST_F(RenderCollectorTest, MissingMaterialIsDrawnLoudlyAndPersistentObjectsCount) {
    Draw("Bare", 3, nullptr);
    SceneObject* holder = Make("Holder");
    Draw("Inside", 1, solid, holder);
    // The child moves along with its holder, out of the ordinary scene.
    Rt().GetScenes().MoveToPersistent(*holder);
    const RenderList list = collector.Collect(Rt(), *camera);
    ASSERT_EQ(list.opaque.size(), 2u);
    // Persistent and scene objects are sorted together: z = 1 comes before z = 3.
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Inside", "Bare"}));
    // The null material has been replaced by the collector's own, recognised by address.
    EXPECT_EQ(list.opaque[1].material, &collector.MissingMaterial());
}

TEST_F(RenderCollectorTest, LightsAndParticleSystemsAreGathered) {
    SceneObject* sun = Make("Sun");
    // A quarter turn about x points the object's forward axis, +z, straight down, hence the
    // direction's y of -1 below.
    sun->GetTransform().SetRotation(Math::Euler(90, 0, 0));
    auto* light = sun->AddComponent<DirectionalLight>();
    light->intensity = 0.8f;
    Make("Off")->AddComponent<DirectionalLight>()->SetEnabled(false);

    auto makeSystem = [this](const char* name, float z, ParticleSystem::Space space) {
        SceneObject* object = Make(name);
        object->GetTransform().SetPosition({0, 0, z});
        auto* system = object->AddComponent<ParticleSystem>();
        system->simulationSpace = space;
        system->bursts = {{0.0f, 3}};
        system->Restart();
        return system;
    };
    ParticleSystem* near = makeSystem("Near", 1, ParticleSystem::Space::Local);
    ParticleSystem* far = makeSystem("Far", 9, ParticleSystem::Space::World);
    makeSystem("Idle", 5, ParticleSystem::Space::Local)->Stop(true);
    // Bursts fire in the first simulated frame; without this step no system would have particles
    // to collect.
    Step();
    const RenderList list = collector.Collect(Rt(), *camera);

    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_EQ(list.lights[0].light, light);
    EXPECT_NEAR(list.lights[0].direction.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.8f);

    ASSERT_EQ(list.particles.size(), 2u);  // the stopped one has nothing to show
    // Back to front, like translucent meshes: z = 9 precedes z = 1 although it was created later.
    EXPECT_EQ(list.particles[0].system, far);
    EXPECT_EQ(list.particles[0].world, glm::mat4(1.0f));  // already in world space
    EXPECT_EQ(list.particles[1].system, near);
    // Local particles are stored relative to the emitter, so the draw carries the emitter's
    // matrix.
    EXPECT_EQ(list.particles[1].world[3], glm::vec4(0, 0, 1, 1));
}
