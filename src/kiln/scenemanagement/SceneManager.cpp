#include "kiln/scenemanagement/SceneManager.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "kiln/input/TouchUtility.h"
#include "kiln/scenemanagement/SceneBase.h"
#include "persistence/PlayerPrefs.h"

namespace Kiln::SceneManagement {

namespace {
// A handle, not a pointer: when a runtime shuts down its manager goes with it, and the next
// runtime (the next test) must bootstrap afresh instead of finding a dangling manager.
Engine::Handle<SceneManager>& BaseInstanceSlot() {
    static Engine::Handle<SceneManager> instance;
    return instance;
}

bool IsAlive(const SceneBase* scene) {
    return scene != nullptr && !scene->Object().IsDestroyRequested();
}
}  // namespace

SceneManager* SceneManager::BaseInstance() {
    return BaseInstanceSlot().Get();
}

void SceneManager::Initialize(SceneBase* initialPrimaryScene) {
    TouchUtility::Setup();
    SetPrimaryScene(initialPrimaryScene);
    BaseInstanceSlot() = Engine::Handle<SceneManager>(this);
    // The store's own object must outlive every scene, like everything under the root. Asked
    // through BaseInstance at first use, so it follows whichever manager is the app's by then.
    PlayerPrefs::SetHostParentProvider([]() -> Engine::SceneObject* {
        SceneManager* manager = BaseInstance();
        return manager != nullptr ? &manager->Object() : nullptr;
    });
    if (_isStarted) {
        StartPrimarySceneLoad();
    }
}

void SceneManager::ChangePrimaryScene(const std::string& sceneName) {
    StartSequence(CoChangeScene(sceneName));
}

void SceneManager::AddSecondaryScene(const std::string& sceneName) {
    StartSequence(CoAddScene(sceneName));
}

Engine::AsyncOperation SceneManager::UnloadSecondaryScene(const std::string& sceneName) {
    Engine::SceneSystem& scenes = GetRuntime().GetScenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        Engine::Scene* scene = scenes.LoadedAt(i);
        // A scene already on its way out is gone as far as callers can tell.
        if (scene->Name() == sceneName && !scene->IsUnloading()) {
            return scenes.UnloadAsync(scene);
        }
    }
    return {};
}

SceneBase* SceneManager::FindSceneInstanceOnLoad(Engine::Scene& scene) {
    for (Engine::SceneObject* root : scene.RootObjects()) {
        if (root->Name() != scene.Name()) {
            continue;
        }
        if (auto* sceneBase = root->GetComponent<SceneBase>()) {
            return sceneBase;
        }
    }
    return nullptr;
}

void SceneManager::Start() {
    if (IsAlive(_currentPrimaryScene.Get())) {
        StartPrimarySceneLoad();
    }
    _isStarted = true;
}

void SceneManager::Update() {
    if (TouchUtility* touch = TouchUtility::Instance()) {
        touch->Update();
    }
}

void SceneManager::StartPrimarySceneLoad() {
    if (_currentPrimarySceneSequence) {
        StopSequence(_currentPrimarySceneSequence);
        _currentPrimarySceneSequence.Reset();
    }
    if (SceneBase* scene = _currentPrimaryScene.Get()) {
        _currentPrimarySceneSequence = StartSequence(scene->Load());
    }
}

Engine::Sequence SceneManager::CoChangeScene(std::string sceneName) {
    Engine::SceneSystem& scenes = GetRuntime().GetScenes();
    const Engine::AsyncOperation load = scenes.LoadAdditiveAsync(sceneName);
    if (!load.IsValid()) {
        // The player stays where they are rather than on an empty screen.
        Engine::LogError("Cannot change the primary scene to '{}': no scene of that name exists",
                         sceneName);
        SetPrimaryScene(nullptr);
        co_return;
    }
    co_await load;

    // By name, not by scene: when a scene follows itself this takes the older copy, the first
    // of that name, and leaves the one just loaded.
    if (SceneBase* previous = _currentPrimaryScene.Get()) {
        co_await scenes.UnloadAsync(previous->Object().Name());
    }
    co_await Engine::NextFrame{};

    SetPrimaryScene(FindLoadedSceneBase(sceneName));
    if (SceneBase* primary = _currentPrimaryScene.Get()) {
        // Objects made without a parent from now on belong to the scene the player is in, not
        // to whichever scene the engine would fall back on (the loading screen, say).
        scenes.SetActiveScene(primary->Object().GetScene());
    }
    TouchUtility::ResetTouchState();
    StartPrimarySceneLoad();
}

Engine::Sequence SceneManager::CoAddScene(std::string sceneName) {
    const Engine::AsyncOperation load = GetRuntime().GetScenes().LoadAdditiveAsync(sceneName);
    if (!load.IsValid()) {
        Engine::LogError("Cannot add the secondary scene '{}': no scene of that name exists",
                         sceneName);
        co_return;
    }
    co_await load;
    co_await Engine::NextFrame{};

    SceneBase* sceneBase = FindLoadedSceneBase(sceneName);
    if (sceneBase == nullptr) {
        co_return;
    }
    GetRuntime().GetTrace().Emit("scene", {{"op", "secondary"}, {"name", sceneName}});
    const Engine::SequenceHandle sceneLoad = StartSequence(sceneBase->Load());
    co_await sceneLoad;
}

SceneBase* SceneManager::FindLoadedSceneBase(const std::string& sceneName) {
    Engine::Scene* scene = GetRuntime().GetScenes().FindLoaded(sceneName);
    if (scene == nullptr) {
        Engine::LogError("Scene '{}' is no longer loaded; its scene root cannot be found",
                         sceneName);
        return nullptr;
    }
    SceneBase* sceneBase = FindSceneInstanceOnLoad(*scene);
    if (sceneBase == nullptr) {
        Engine::LogError(
            "Scene '{}' has no scene root: no top-level object named '{}' carries a scene base",
            sceneName, sceneName);
    }
    return sceneBase;
}

void SceneManager::SetPrimaryScene(SceneBase* scene) {
    _currentPrimaryScene = Engine::Handle<SceneBase>(scene);
    if (scene != nullptr) {
        GetRuntime().GetTrace().Emit("scene",
                                     {{"op", "primary"}, {"name", scene->Object().Name()}});
    }
}

}  // namespace Kiln::SceneManagement
