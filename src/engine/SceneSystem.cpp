/*
 * Owns the loaded scenes and turns load and unload requests into queued work. The async calls only
 * append to _pending; ProcessPending later takes the whole queue and runs it in order, completing
 * each request's operation as it finishes. While a builder runs, _building directs parentless
 * objects into the new scene; otherwise they go to the active scene, or to the persistent one if
 * none is active. The persistent scene is kept apart from _loaded, so lookups by name or index do
 * not find it and it cannot be unloaded or made active.
 */
#include "engine/SceneSystem.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Engine {

SceneSystem::SceneSystem(Runtime& runtime)
    : _runtime(runtime), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    _persistent->_loaded = true;
}

SceneSystem::~SceneSystem() = default;

void SceneSystem::RegisterBuilder(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder, also for loads already queued, since RunLoad
    // looks the builder up when it runs.
    _builders[name] = std::move(builder);
}

bool SceneSystem::HasBuilder(const std::string& name) const {
    return _builders.contains(name);
}

AsyncOperation SceneSystem::LoadAdditiveAsync(const std::string& name) {
    if (!HasBuilder(name)) {
        LogError("Scene '{}' cannot be loaded: no scene of that name is registered", name);
        return {};
    }
    Request request{true, name, {}, AsyncOperation::Create()};
    _pending.push_back(request);
    return request.operation;
}

AsyncOperation SceneSystem::UnloadAsync(const std::string& name) {
    for (const auto& scene : _loaded) {
        if (scene->_name == name && !scene->_unloading) {
            return UnloadAsync(scene.get());
        }
    }
    return {};
}

AsyncOperation SceneSystem::UnloadAsync(Scene* scene) {
    if (scene == nullptr || scene->_unloading || scene == _persistent.get()) {
        return {};
    }
    // Set at once, though the unload runs later, so that lookups by name pass over this scene.
    // With two scenes named "A" loaded, two UnloadAsync("A") calls take one each and a third gets
    // an empty operation.
    scene->_unloading = true;
    Request request{false, scene->_name, Handle<Scene>(scene), AsyncOperation::Create()};
    _pending.push_back(request);
    return request.operation;
}

// The returned reference survives growth of _loaded, because the vector holds pointers and the
// scenes themselves do not move.
Scene& SceneSystem::CreateScene(const std::string& name) {
    _loaded.push_back(std::make_unique<Scene>(name));
    Scene& scene = *_loaded.back();
    scene._loaded = true;
    if (_active == nullptr) {
        _active = &scene;
    }
    _runtime.GetTrace().Emit("scene", {{"op", "load"}, {"name", name}});
    return scene;
}

Scene* SceneSystem::LoadedAt(std::size_t index) const {
    return index < _loaded.size() ? _loaded[index].get() : nullptr;
}

Scene* SceneSystem::FindLoaded(const std::string& name) const {
    for (const auto& scene : _loaded) {
        if (scene->_name == name && !scene->_unloading) {
            return scene.get();
        }
    }
    return nullptr;
}

void SceneSystem::SetActiveScene(Scene* scene) {
    // _loaded is still false while a scene's builder runs, so a builder cannot make its own scene
    // active through this call.
    if (scene != nullptr && scene->_loaded && scene != _persistent.get()) {
        _active = scene;
    }
}

void SceneSystem::MoveToPersistent(SceneObject& object) {
    if (object.Parent() != nullptr) {
        LogWarning("Only top-level objects can survive scene changes; '{}' has a parent",
                   object.Name());
        return;
    }
    if (object.GetScene() == _persistent.get()) {
        return;
    }
    std::unique_ptr<SceneObject> owned = object.DetachFromOwner();
    if (owned == nullptr) {
        return;
    }
    // The whole subtree gets the new scene. Activity needs no refresh: the object was a root and
    // stays one.
    owned->AssignScene(_persistent.get());
    _persistent->_roots.push_back(std::move(owned));
}

Scene& SceneSystem::PlacementScene() {
    if (_building != nullptr) {
        return *_building;
    }
    if (_active != nullptr) {
        return *_active;
    }
    return *_persistent;
}

void SceneSystem::ProcessPending() {
    if (_pending.empty()) {
        return;
    }
    // Requests made while these run (from Awake calls) wait for the next frame.
    auto requests = std::move(_pending);
    _pending.clear();
    for (Request& request : requests) {
        if (request.load) {
            RunLoad(request);
        } else {
            RunUnload(request);
        }
    }
}

void SceneSystem::RunLoad(Request& request) {
    _loaded.push_back(std::make_unique<Scene>(request.name));
    Scene& scene = *_loaded.back();
    if (_active == nullptr) {
        _active = &scene;
    }
    {
        // Holds back the Awake calls of everything the builder makes until this block ends.
        Runtime::ConstructionScope construction(_runtime);
        Scene* previous = _building;
        _building = &scene;
        // A std::exception from the builder does not cancel the load: the scene stays with
        // whatever was built, counts as loaded, and its operation still completes.
        try {
            _builders.at(request.name)(_runtime, scene);
        } catch (const std::exception& error) {
            LogError("Exception while building scene '{}': {}", request.name, error.what());
        }
        // Restored before the construction scope closes, so parentless objects made in the Awake
        // calls follow the normal placement rule. The scene also counts as loaded by then.
        _building = previous;
        scene._loaded = true;
    }  // Awake calls of the new objects run here
    _runtime.GetTrace().Emit("scene", {{"op", "load"}, {"name", request.name}});
    request.operation.Complete();
}

void SceneSystem::RunUnload(Request& request) {
    Scene* scene = request.scene.Get();
    // The scene is already gone, so only the operation is left to complete, which lets its waiters
    // go on.
    if (scene == nullptr) {
        request.operation.Complete();
        return;
    }
    auto it = std::find_if(_loaded.begin(), _loaded.end(),
                           [scene](const auto& owned) { return owned.get() == scene; });
    // The local owner keeps the scene alive through its destruction below, while it is already out
    // of _loaded and no longer active for code that runs meanwhile.
    std::unique_ptr<Scene> owned = std::move(*it);
    _loaded.erase(it);
    if (_active == scene) {
        _active = _loaded.empty() ? nullptr : _loaded.front().get();
    }
    _runtime.DestroySceneObjects(*owned);
    _runtime.GetTrace().Emit("scene", {{"op", "unload"}, {"name", request.name}});
    request.operation.Complete();
}

// Queued requests are dropped without running. Scenes go from the newest to the oldest, and the
// list is read anew on each turn, so a scene added during the destruction is destroyed too.
void SceneSystem::DestroyAll() {
    _pending.clear();
    while (!_loaded.empty()) {
        std::unique_ptr<Scene> scene = std::move(_loaded.back());
        _loaded.pop_back();
        _runtime.DestroySceneObjects(*scene);
    }
    _active = nullptr;
    _runtime.DestroySceneObjects(*_persistent);
}

}  // namespace Engine
