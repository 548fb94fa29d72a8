#include "main/EngineTestScene.h"

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Glassfall {

namespace {

// Traces each touch whose phase is not stationary.
class TouchProbe final : public Engine::Component {
protected:
    void Update() override {
        Engine::Input& input = GetRuntime().GetInput();
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Engine::Touch& touch = input.GetTouch(i);
            if (touch.phase == Engine::TouchPhase::Stationary) {
                continue;
            }
            GetRuntime().GetTrace().Emit("touch", {{"id", touch.fingerId},
                                                   {"phase", Engine::TouchPhaseName(touch.phase)},
                                                   {"x", touch.position.x},
                                                   {"y", touch.position.y}});
        }
    }
};

// Traces a beat every second of scaled time.
class Heartbeat final : public Engine::Component {
protected:
    void Start() override { StartSequence(CoBeat()); }
    void OnApplicationPause(bool paused) override {
        GetRuntime().GetTrace().Emit("pause", {{"paused", paused}});
    }

private:
    Engine::Sequence CoBeat() {
        for (int beat = 1;; ++beat) {
            co_await Engine::Seconds{1.0};
            GetRuntime().GetTrace().Emit("heartbeat", {{"beat", beat}});
        }
    }
};

}  // namespace

void RegisterEngineTestScene(Engine::Runtime& runtime) {
    runtime.GetScenes().RegisterBuilder(ENGINE_TEST_SCENE, [](Engine::Runtime& rt, Engine::Scene&) {
        Engine::SceneObject* root = rt.CreateObject(ENGINE_TEST_SCENE);
        root->AddComponent<TouchProbe>();
        root->AddComponent<Heartbeat>();
    });
}

}  // namespace Glassfall
