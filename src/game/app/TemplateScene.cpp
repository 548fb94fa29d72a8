/*
 * Load lets the base finish before hiding the loading screen; Update polls touch 0 and does
 * nothing while there is no touch utility.
 */
#include "game/app/TemplateScene.h"

#include "game/app/SceneNames.h"
#include "kiln/input/TouchUtility.h"

namespace Project {

Engine::Sequence TemplateScene::Load() {
    co_await SceneBase::Load();
    co_await HideLoading();
}

void TemplateScene::Update() {
    const Kiln::TouchUtility* touch = Kiln::TouchUtility::Instance();
    if (touch != nullptr && touch->GetTouchState(0) == Kiln::TouchState::Up) {
        GotoNextScene(INGAME_SCENE_NAME);
    }
}

}  // namespace Project
