#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"

namespace Engine {
class SceneObject;
}

namespace Kiln::SceneManagement {

class SceneManager;

// The component on a scene's root object: the top-level object named like its scene. The scene
// manager finds it after a load and runs its Load sequence.
//
// Whichever scene opens first builds the app frame from here, so any scene can be started on its
// own (from a test, or with the runner's --scene) and still get the persistent root, the UI
// event system, the sound manager and the scene manager.
class SceneBase : public Engine::Component {
public:
    // Nothing of the app sets or reads it; kept so a scene can report a failed load.
    bool IsLoadingSucceeded() const { return _isLoadingSucceeded; }

    // Adds the manager to the persistent root. A game overrides it to add its own manager.
    virtual SceneManager* AddSceneManagerComponent(Engine::SceneObject& rootObject);

    // The scene's load sequence; the manager owns it, not the scene. The base waits one frame.
    // Overrides run this first (co_await SceneBase::Load()).
    //
    // Because the manager owns the sequence, unloading the scene does not stop it: an override
    // must not touch its scene base after it has asked for its own scene to go away.
    virtual Engine::Sequence Load();

protected:
    SceneBase() = default;

    // The bootstrap; overrides that do more must call it first.
    void Awake() override;

    void SetLoadingSucceeded(bool succeeded) { _isLoadingSucceeded = succeeded; }

private:
    bool _isLoadingSucceeded = false;
};

}  // namespace Kiln::SceneManagement
