#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Scene.h"

namespace Engine {

class Runtime;
class SceneObject;

// Authored scenes are builder functions registered by name. Loads are additive and asynchronous:
// a load asked for in one frame builds its objects at the start of a later frame, runs their
// Awake calls and completes its operation then. Unloads likewise destroy the scene's objects on a
// later frame. A persistent scene holds the objects that survive scene changes.
class SceneSystem {
public:
    using Builder = std::function<void(Runtime& runtime, Scene& scene)>;

    explicit SceneSystem(Runtime& runtime);
    ~SceneSystem();

    void RegisterBuilder(const std::string& name, Builder builder);
    bool HasBuilder(const std::string& name) const;

    // Returns an empty operation (and logs an error) when no builder has this name.
    AsyncOperation LoadAdditiveAsync(const std::string& name);
    // Unloads the first loaded scene of this name that is not already unloading; an empty
    // operation when there is none.
    AsyncOperation UnloadAsync(const std::string& name);
    AsyncOperation UnloadAsync(Scene* scene);
    // An empty scene made at once (for tests and tools); it becomes active if none is.
    Scene& CreateScene(const std::string& name);

    std::size_t LoadedCount() const { return _loaded.size(); }
    Scene* LoadedAt(std::size_t index) const;
    Scene* FindLoaded(const std::string& name) const;
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene* scene);
    Scene& PersistentScene() { return *_persistent; }
    // Moves a top-level object (and its subtree) into the persistent scene.
    void MoveToPersistent(SceneObject& object);
    // Where an object made without a parent goes right now.
    Scene& PlacementScene();

    // Runs the loads and unloads asked for before this frame, in the order they were asked.
    void ProcessPending();
    // Destroys every scene at once, the persistent one last (engine shut-down).
    void DestroyAll();

private:
    struct Request {
        bool load = true;
        std::string name;
        Handle<Scene> scene;
        AsyncOperation operation;
    };
    void RunLoad(Request& request);
    void RunUnload(Request& request);

    Runtime& _runtime;
    std::map<std::string, Builder> _builders;
    std::vector<std::unique_ptr<Scene>> _loaded;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    Scene* _building = nullptr;
    std::vector<Request> _pending;
};

}  // namespace Engine
