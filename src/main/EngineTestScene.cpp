/*
 * Builds a scene whose components turn input and time into trace events. Registration only stores
 * a builder; running it creates a root object with the two tracing components, then the 3D world
 * and the UI. The touch component reads the input each frame and, for a new touch, asks the UI
 * first and the physics second. The parts share no state of their own and meet only through the
 * runtime's input, physics and trace.
 */
#include "main/EngineTestScene.h"

#include "engine/Component.h"
#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace Glassfall {

namespace {

// Traces each touch whose phase is not stationary, and what a beginning touch points at.
class TouchProbe final : public Engine::Component {
protected:
    void Update() override {
        Engine::Runtime& runtime = GetRuntime();
        Engine::Input& input = runtime.GetInput();
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Engine::Touch& touch = input.GetTouch(i);
            if (touch.phase == Engine::TouchPhase::Stationary) {
                continue;
            }
            // Emitted before the pointing test, so in the trace a beginning touch comes ahead of
            // its own hit or miss.
            runtime.GetTrace().Emit("touch", {{"id", touch.fingerId},
                                              {"phase", Engine::TouchPhaseName(touch.phase)},
                                              {"x", touch.position.x},
                                              {"y", touch.position.y}});
            if (touch.phase == Engine::TouchPhase::Began) {
                TraceWhatIsUnder(touch.position);
            }
        }
    }

private:
    // Traces one hit or one miss for a screen point, or nothing when there is no main camera or
    // the UI covers the point. The UI test has to come before the physics ray, or a press on the
    // button would also report whatever lies behind it.
    void TraceWhatIsUnder(glm::vec2 screenPoint) {
        Engine::Runtime& runtime = GetRuntime();
        Engine::Camera* camera = Engine::Camera::FindMain(runtime);
        if (camera == nullptr || Engine::EventSystem::RaycastAll(runtime, screenPoint).size() > 0) {
            return;  // over the UI: the button answers
        }
        const auto hit = runtime.GetPhysics().Raycast(camera->ScreenPointToRay(screenPoint));
        if (hit) {
            runtime.GetTrace().Emit("hit",
                                    {{"object", hit->object->Name()}, {"distance", hit->distance}});
        } else {
            runtime.GetTrace().Emit("miss");
        }
    }
};

// Traces a beat every second of scaled time, and the app's pauses.
class Heartbeat final : public Engine::Component {
protected:
    // The beat runs as a sequence beside the frame updates, so this component needs no timer field
    // or Update.
    void Start() override { StartSequence(CoBeat()); }
    void OnApplicationPause(bool paused) override {
        GetRuntime().GetTrace().Emit("pause", {{"paused", paused}});
    }

private:
    Engine::Sequence CoBeat() {
        // The wait comes before the trace, so beat 1 appears after one second and not at the
        // start. The loop has no exit of its own; it suspends at each wait.
        for (int beat = 1;; ++beat) {
            co_await Engine::Seconds{1.0};
            GetRuntime().GetTrace().Emit("heartbeat", {{"beat", beat}});
        }
    }
};

void BuildWorld(Engine::Runtime& runtime) {
    Engine::SceneObject* cameraObject = runtime.CreateObject("Camera");
    // The camera sits sqrt(36 + 64) = 10 units from the origin and is turned towards it. The crate
    // is given no position of its own.
    cameraObject->GetTransform().SetLocalPosition({0.0f, 6.0f, -8.0f});
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    // TraceWhatIsUnder looks the camera up as the main one; without this flag set on some camera
    // it would have nothing to cast a ray from.
    cameraObject->AddComponent<Engine::Camera>()->isMain = true;

    Engine::SceneObject* light = runtime.CreateObject("Light");
    light->GetTransform().SetLocalRotation(Engine::Math::Euler(50.0f, -30.0f, 0.0f));
    light->AddComponent<Engine::DirectionalLight>();

    Engine::SceneObject* crate = runtime.CreateObject("Crate");
    // Collider and mesh get the same size, so touches hit where the crate is drawn; change both
    // together.
    crate->AddComponent<Engine::BoxCollider>()->size = glm::vec3(2.0f);
    auto* renderer = crate->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(Engine::MeshFactory::Box(glm::vec3(2.0f)));
    renderer->SetMaterial(
        std::make_shared<Engine::Material>("Crate", glm::vec4(0.8f, 0.6f, 0.3f, 1.0f)));
}

void BuildUi(Engine::Runtime& runtime) {
    runtime.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::SceneObject* canvas = runtime.CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* button = runtime.CreateObject("Button", canvas);
    auto* rect = button->AddComponent<Engine::UiRect>();
    // Anchor and pivot share one corner, so the offset is a plain margin: the button spans 40 to
    // 340 across and 40 to 160 down from that corner.
    rect->SetAnchor({0.0f, 0.0f});
    rect->pivot = {0.0f, 0.0f};
    rect->anchoredPosition = {40.0f, 40.0f};
    rect->sizeDelta = {300.0f, 120.0f};
    button->AddComponent<Engine::UiImage>()->color = {0.2f, 0.5f, 0.9f, 1.0f};
    auto* clickable = button->AddComponent<Engine::UiButton>();
    // The listener holds the runtime by reference, so it must not be called after the runtime is
    // gone.
    clickable->onClick.AddListener([&runtime] {
        runtime.GetTrace().Emit("click", {{"name", "Button"}});
    });
}

}  // namespace

void RegisterEngineTestScene(Engine::Runtime& runtime) {
    // The builder works on the runtime it is handed when the scene is built, and captures nothing
    // from this call.
    runtime.GetScenes().RegisterBuilder(ENGINE_TEST_SCENE, [](Engine::Runtime& rt, Engine::Scene&) {
        Engine::SceneObject* root = rt.CreateObject(ENGINE_TEST_SCENE);
        root->AddComponent<TouchProbe>();
        root->AddComponent<Heartbeat>();
        BuildWorld(rt);
        BuildUi(rt);
    });
}

}  // namespace Glassfall
