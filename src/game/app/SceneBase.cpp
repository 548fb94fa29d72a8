#include "game/app/SceneBase.h"

#include <memory>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/app/Transition.h"

namespace Project {

namespace {

Transition* Fader() {
    SceneManager* manager = SceneManager::Instance();
    CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr;
    Transition* fader = common != nullptr ? common->transition.Get() : nullptr;
    if (fader == nullptr) {
        Engine::LogError("No fader: the app frame has not started, the change of scene is dropped");
    }
    return fader;
}

// Runs one fade and waits for its end, or ends when the fader is gone (at shut-down).
//
// The fader keeps the call-back until its next fade, and a sequence can be stopped while one is
// pending; so the flag lives on the heap, shared by both, never in the sequence's frame.
Engine::Sequence CoFade(Engine::Handle<Transition> fader, bool show) {
    Transition* transition = fader.Get();
    if (transition == nullptr) {
        co_return;
    }
    const auto completed = std::make_shared<bool>(false);
    auto setCompleted = [completed] { *completed = true; };
    if (show) {
        transition->Show(setCompleted);
    } else {
        transition->Hide(setCompleted);
    }
    while (!*completed && fader.IsAlive()) {
        co_await Engine::NextFrame{};
    }
}

}  // namespace

Kiln::SceneManagement::SceneManager* SceneBase::AddSceneManagerComponent(
    Engine::SceneObject& rootObject) {
    return rootObject.AddComponent<SceneManager>();
}

void SceneBase::GotoNextScene(const std::string& sceneName) {
    if (_coGotoNextScene.IsValid()) {
        return;
    }
    _coGotoNextScene = StartSequence(CoGotoNextScene(sceneName));
}

Engine::Sequence SceneBase::CoGotoNextScene(std::string sceneName) {
    const Engine::Handle<Transition> fader(Fader());
    if (!fader) {
        co_return;
    }
    co_await CoFade(fader, true);  // the screen is covered
    Kiln::SceneManagement::SceneManager::BaseInstance()->AddSecondaryScene(LOADING_SCENE_NAME);
    // The loading screen's own load runs beside this; it shows as soon as it is built.
    co_await CoFade(fader, false);
    // This scene goes with the change; nothing of it is touched after this call.
    if (SceneManager* manager = SceneManager::Instance()) {
        manager->ChangePrimaryScene(sceneName);
    }
}

Engine::Sequence SceneBase::HideLoading() {
    const Engine::Handle<Transition> fader(Fader());
    if (!fader) {
        co_return;
    }
    co_await CoFade(fader, true);
    // Waits one frame when no loading screen is loaded.
    co_await Kiln::SceneManagement::SceneManager::BaseInstance()->UnloadSecondaryScene(
        LOADING_SCENE_NAME);
    co_await CoFade(fader, false);  // the scene is in view
}

}  // namespace Project
