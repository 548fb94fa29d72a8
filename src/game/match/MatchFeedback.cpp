/*
 * Shows and sounds what happens around a match: setting switches, refused taps, breaking glass and
 * splashes. The switch and marker calls are static and work straight on the view, while the glass
 * and splash calls remember what has already sounded, so one object has to serve the whole match.
 * Both switch call-backs change the common data first and then redraw from it, which keeps the
 * home view and the pause menu in step.
 */
#include "game/match/MatchFeedback.h"

#include <algorithm>

#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "game/actors/Enemy.h"
#include "game/app/CommonData.h"
#include "game/app/PlayerSettings.h"
#include "game/app/SoundManager.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/PauseMenuView.h"
#include "game/views/PlayingView.h"

namespace Project {

void MatchFeedback::BindSettingSwitches(IngameView& view) {
    // The view outlives neither the scene nor its buttons, so the call-backs may hold it.
    IngameView* target = &view;
    view.GetHomeView()->InitializeSwitches(
        [target] {
            // Without common data nothing is toggled, but the switches are still redrawn.
            if (CommonData* common = PlayerSettings::Common()) {
                PlayerSettings::ToggleSound(*common);
            }
            ShowSettingSwitches(*target);
        },
        [target] {
            if (CommonData* common = PlayerSettings::Common()) {
                PlayerSettings::ToggleVibration(*common);
            }
            ShowSettingSwitches(*target);
        });
    view.GetHomeView()->ShowVibrationSwitch(view.GetRuntime().GetPlatform().CanVibrate());
    ShowSettingSwitches(view);
}

void MatchFeedback::ShowSettingSwitches(IngameView& view) {
    const CommonData* common = PlayerSettings::Common();
    // Without common data the switches show sound on and vibration off.
    const bool isSoundOn = common == nullptr || common->isSoundOn;
    const bool isVibrationOn = common != nullptr && common->isVibrationOn;
    view.GetHomeView()->ShowSwitches(isSoundOn, isVibrationOn);
    // The pause menu may be absent from the view; the home view is taken to be there.
    if (PauseMenuView* menu = view.GetPauseMenuView()) {
        menu->ShowSwitches(isSoundOn, isVibrationOn);
    }
}

void MatchFeedback::RefuseShot(IngameView& view, Engine::Trace& trace, const char* reason) {
    view.GetPlayingView()->SetTargetRefused(true);
    SoundManager::Instance().PlaySe(SoundId::RefusedTap, false, 1.0f);
    if (trace.IsEnabled()) {
        trace.Emit("refused", {{"reason", reason}});
    }
}

void MatchFeedback::AcceptShot(IngameView& view) {
    view.GetPlayingView()->SetTargetRefused(false);
}

void MatchFeedback::PlayGlassBreak(std::int64_t frame) {
    // The field starts at -1, so a first call with frame 0 still sounds. Further calls with the
    // same frame are dropped.
    if (frame == _glassBreakFrame) {
        return;
    }
    _glassBreakFrame = frame;
    SoundManager::Instance().PlaySe(SoundId::GlassBreak, false, 1.0f);
}

void MatchFeedback::PlaySplashes(const std::vector<Engine::Handle<Enemy>>& enemies,
                                 float waterHeight) {
    for (const auto& handle : enemies) {
        const Enemy* enemy = handle.Get();
        // Skips enemies that are gone, not falling, still above the water or already heard. A
        // finished fall counts too, so an enemy that lands between two calls is not missed.
        if (enemy == nullptr || !(enemy->IsFalling() || enemy->IsFallingFinished()) ||
            enemy->GetTransform().Position().y > waterHeight ||
            std::find(_splashedEnemies.begin(), _splashedEnemies.end(), handle) !=
                _splashedEnemies.end()) {
            continue;
        }
        // Handles are only added here, so an enemy splashes at most once in the life of this
        // object.
        _splashedEnemies.push_back(handle);
        SoundManager::Instance().PlaySe(SoundId::Splash, false, 1.0f);
    }
}

}  // namespace Project
