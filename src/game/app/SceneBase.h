#pragma once

#include <string>

#include "engine/Sequence.h"
#include "kiln/scenemanagement/SceneBase.h"

namespace Project {

// Base of every scene of the game. It bootstraps the project's own scene manager, and moves to
// the next scene under cover of the fader with the loading screen in between.
class SceneBase : public Kiln::SceneManagement::SceneBase {
public:
    // Adds a Project::SceneManager, whichever scene opens first.
    Kiln::SceneManagement::SceneManager* AddSceneManagerComponent(
        Engine::SceneObject& rootObject) override;

    // True once GotoNextScene has started this scene's one transition.
    bool HasStartedTransition() const { return _coGotoNextScene.IsValid(); }

protected:
    // Covers the screen, adds the loading screen, clears the fader over it, then changes the
    // primary scene. A scene makes one transition at most: later calls, whatever the name, are
    // ignored, which keeps two changes of primary scene from ever overlapping.
    void GotoNextScene(const std::string& sceneName);

    // Takes the loading screen away under cover of the fader; a scene runs it at the end of its
    // Load, once it is ready to be seen. Without a loading screen it still fades out and in.
    Engine::Sequence HideLoading();

private:
    Engine::Sequence CoGotoNextScene(std::string sceneName);

    Engine::SequenceHandle _coGotoNextScene;
};

}  // namespace Project
