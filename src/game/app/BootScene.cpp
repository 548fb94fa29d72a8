/*
 * Runs the boot sequence: it waits for the base load, hands the attribution object over to the
 * persistent scene, refreshes the settings and then asks for the next scene. The order matters
 * because the change of scene takes this scene with it.
 */
#include "game/app/BootScene.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/app/CommonData.h"
#include "game/app/InstallAttribution.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"

namespace Project {

void BootScene::SetAttributionObjectScript(InstallAttribution* attribution) {
    _attributionObjectScript = Engine::Handle<InstallAttribution>(attribution);
}

Engine::Sequence BootScene::Load() {
    // The manager owns this sequence, so the scene may be gone after any wait.
    const Engine::Handle<BootScene> self(this);
    co_await SceneBase::Load();
    if (!self) {
        co_return;
    }
    if (InstallAttribution* attribution = _attributionObjectScript.Get()) {
        GetRuntime().GetScenes().MoveToPersistent(attribution->Object());
    } else {
        Engine::LogWarning("Boot scene: no install-attribution component is wired");
    }
    SceneManager* manager = SceneManager::Instance();
    // Both are checked because the manager publishes itself before it has made its common data.
    if (manager == nullptr || manager->GetCommonData() == nullptr) {
        Engine::LogError("Boot scene: the app frame did not start; staying here");
        co_return;
    }
    manager->GetCommonData()->LoadPlayData();
    // Only starts the transition as a sequence of its own; Load does not wait for it.
    GotoNextScene(INGAME_SCENE_NAME);
}

}  // namespace Project
