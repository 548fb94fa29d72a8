/*
 * Loads the in-game scene by waiting for the base load to finish before hiding the loading screen,
 * and builds its single root object.
 */
#include "game/authoring/IngamePlaceholderScene.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/app/SceneNames.h"

namespace Project {

Engine::Sequence IngamePlaceholderScene::Load() {
    co_await SceneBase::Load();
    co_await HideLoading();
}

void BuildIngamePlaceholderScene(Engine::Runtime& runtime, Engine::Scene& scene) {
    (void)scene;
    runtime.CreateObject(INGAME_SCENE_NAME)->AddComponent<IngamePlaceholderScene>();
}

}  // namespace Project
