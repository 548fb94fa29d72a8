/*
 * Waits for the base scene's load and ends with it.
 */
#include "game/app/LoadingScene.h"

namespace Project {

Engine::Sequence LoadingScene::Load() {
    co_await SceneBase::Load();
}

}  // namespace Project
