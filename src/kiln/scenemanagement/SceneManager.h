#pragma once

#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"

namespace Engine {
class Scene;
}

namespace Kiln::SceneManagement {

class SceneBase;

// Runs the app as scenes under one long-lived manager on the persistent root: one primary scene
// (where the player is) and any number of secondary scenes loaded beside it (the loading screen).
// Loads are additive and the new scene comes in before the old one goes, so a scene can follow
// itself. The manager also drives the touch tracker once a frame.
//
// A scene whose root object cannot be found is an authoring error: it is logged with the scene's
// name and the primary scene becomes none (a secondary scene is simply not run).
class SceneManager : public Engine::Component {
public:
    // The app's manager; null until the first scene has bootstrapped.
    static SceneManager* BaseInstance();

    // Makes this the app's manager with `initialPrimaryScene` as the first primary scene. Its
    // Load starts at the manager's first frame, or at once when that frame has passed.
    virtual void Initialize(SceneBase* initialPrimaryScene);

    // Both start a sequence on the manager and return at once. Overlapping changes are not
    // guarded against; the caller keeps to one at a time.
    void ChangePrimaryScene(const std::string& sceneName);
    void AddSecondaryScene(const std::string& sceneName);
    // Unloads the first loaded scene of that name. An empty operation (IsValid() false) when none
    // is loaded; a sequence waiting on it waits one frame.
    Engine::AsyncOperation UnloadSecondaryScene(const std::string& sceneName);

    // The scene base of the primary scene; null before Initialize or after a failed change.
    SceneBase* CurrentPrimaryScene() const { return _currentPrimaryScene.Get(); }
    // The primary scene's running load sequence, if any.
    const Engine::SequenceHandle& CurrentPrimarySceneSequence() const {
        return _currentPrimarySceneSequence;
    }

protected:
    // The first top-level object named like the scene that carries a scene base; null if none.
    virtual SceneBase* FindSceneInstanceOnLoad(Engine::Scene& scene);

    void Start() override;
    void Update() override;

private:
    void StartPrimarySceneLoad();
    Engine::Sequence CoChangeScene(std::string sceneName);
    Engine::Sequence CoAddScene(std::string sceneName);
    // Looks the freshly loaded scene up and finds its root; logs what is missing.
    SceneBase* FindLoadedSceneBase(const std::string& sceneName);
    void SetPrimaryScene(SceneBase* scene);

    Engine::Handle<SceneBase> _currentPrimaryScene;
    Engine::SequenceHandle _currentPrimarySceneSequence;
    bool _isStarted = false;
};

}  // namespace Kiln::SceneManagement
