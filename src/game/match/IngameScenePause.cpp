// The pause menu over a match in play, and the first-play lesson.
#include <string_view>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/app/CommonData.h"
#include "game/app/PlayerSettings.h"
#include "game/app/SceneNames.h"
#include "game/app/SoundManager.h"
#include "game/board/IngameRule.h"
#include "game/hints/HintMarker.h"
#include "game/match/IngameScene.h"
#include "game/match/MatchFeedback.h"
#include "game/views/IngameView.h"
#include "game/views/LessonView.h"
#include "game/views/PauseMenuView.h"
#include "game/views/PlayingView.h"
#include "kiln/input/TouchUtility.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void IngameScene::SetHintMarker(HintMarker* hintMarker) {
    _hintMarker = hintMarker;
}

void IngameScene::OnApplicationPause(bool paused) {
    // A match in play that the platform takes away comes back under the menu, never running.
    // The menu and the lesson hold the pause themselves, and hear it here too: nothing to do.
    if (paused && _state == State::Playing && !_isPauseMenuOpen && _lessonStep < 0 && !_isLeaving) {
        OpenPauseMenu("platform");
    }
}

void IngameScene::TracePauseMenu(const char* op, const char* by) {
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (!trace.IsEnabled()) {
        return;
    }
    nlohmann::ordered_json fields = {{"op", op}};
    if (by != nullptr) {
        fields["by"] = by;
    }
    trace.Emit("pause-menu", std::move(fields));
}

void IngameScene::TraceLesson(const char* op) {
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (!trace.IsEnabled()) {
        return;
    }
    nlohmann::ordered_json fields = {{"op", op}};
    if (_lessonStep >= 0) {
        fields["step"] = _lessonStep + 1;
    }
    trace.Emit("lesson", std::move(fields));
}

void IngameScene::OpenPauseMenu(const char* by) {
    if (_state != State::Playing || _isPauseMenuOpen || _isLeaving) {
        return;
    }
    IngameView& view = *_ingameView.Get();
    _isPauseMenuOpen = true;
    view.GetPauseMenuView()->Initialize({
        [this] { OnClickResume(); },
        [this] { OnClickRestart(); },
        [this] { OnClickHome(); },
        [this] {
            if (CommonData* common = PlayerSettings::Common()) {
                PlayerSettings::ToggleSound(*common);
            }
            MatchFeedback::ShowSettingSwitches(*_ingameView.Get());
        },
        [this] {
            if (CommonData* common = PlayerSettings::Common()) {
                PlayerSettings::ToggleVibration(*common);
            }
            MatchFeedback::ShowSettingSwitches(*_ingameView.Get());
        },
        [this] { OnClickHowToPlay(); },
    });
    MatchFeedback::ShowSettingSwitches(view);
    view.ShowLesson(false);
    view.ShowPauseMenu(true);
    Kiln::SetActiveSafe(&view.GetPlayingView()->TargetMarker()->Object(), false);
    TracePauseMenu("open", by);
    GetRuntime().HoldPause(true);
}

void IngameScene::OnClickResume() {
    if (!_isPauseMenuOpen) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    _isPauseMenuOpen = false;
    _ingameView.Get()->ShowPauseMenu(false);
    TracePauseMenu("resume", nullptr);
    GetRuntime().HoldPause(false);
    // The tap on Resume is no shot.
    Kiln::TouchUtility::ResetTouchState();
}

void IngameScene::OnClickRestart() {
    if (!_isPauseMenuOpen) {
        return;
    }
    // A restart gives the stage up as a loss does, towards the hint's losses in a row.
    CommonData* common = PlayerSettings::Common();
    if (common != nullptr && TilePatternData() != nullptr) {
        common->CountLossOn(TilePatternData()->Name());
    }
    LeaveMatch("restart");
}

void IngameScene::OnClickHome() {
    if (!_isPauseMenuOpen) {
        return;
    }
    LeaveMatch("home");
}

void IngameScene::LeaveMatch(const char* op) {
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    _isPauseMenuOpen = false;
    _isLeaving = true;
    _ingameView.Get()->ShowPauseMenu(false);
    EndPlayForResult();
    TracePauseMenu(op, nullptr);
    GetRuntime().HoldPause(false);
    // The next load of the scene plays the same stage (nothing is saved, the stage stays): on
    // a restart it goes straight into play, past the home view.
    if (CommonData* common = PlayerSettings::Common()) {
        common->startPlayOnLoad = std::string_view(op) == "restart";
    }
    GotoNextScene(INGAME_SCENE_NAME);
}

void IngameScene::OnClickHowToPlay() {
    if (!_isPauseMenuOpen) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    _isPauseMenuOpen = false;
    _ingameView.Get()->ShowPauseMenu(false);
    TracePauseMenu("howToPlay", nullptr);
    ShowLesson(true);
}

bool IngameScene::IsLessonDue() const {
    const CommonData* common = PlayerSettings::Common();
    // Stage 1's: a board or daily match of a new player goes without it.
    return common != nullptr && common->isLessonOffered && !common->isLessonSeen &&
           common->stageId == 1 && common->boardOverride == nullptr && _boardNumber == 0 &&
           !_isDaily;
}

void IngameScene::ShowLesson(bool fromMenu) {
    IngameView& view = *_ingameView.Get();
    LessonView* lesson = view.GetLessonView();
    if (lesson == nullptr) {
        return;
    }
    _isLessonFromMenu = fromMenu;
    _lessonStep = 0;
    lesson->Initialize([this] { OnClickLessonNext(); }, [this] { EndLesson("skip"); });
    // Beside the ring: the panel takes the half of the screen the ring is not in.
    LessonView::Place place = LessonView::Place::Low;
    const HintMarker* marker = _hintMarker.Get();
    const Engine::Camera* camera = _gameCamera.Get();
    if (marker != nullptr && camera != nullptr && marker->MarkedTile()) {
        const glm::vec3 screen = camera->WorldToScreenPoint(marker->GetTransform().Position());
        if (screen.z > 0.0f && screen.y > static_cast<float>(GetRuntime().ScreenSize().y) * 0.5f) {
            place = LessonView::Place::High;
        }
    }
    lesson->SetPlace(place);
    lesson->ShowStep(0);
    view.ShowLesson(true);
    Kiln::SetActiveSafe(&view.GetPlayingView()->TargetMarker()->Object(), false);
    TraceLesson("step");
    GetRuntime().HoldPause(true);
}

void IngameScene::OnClickLessonNext() {
    if (_lessonStep < 0) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    if (_lessonStep + 1 >= LessonView::STEP_COUNT) {
        EndLesson("done");
        return;
    }
    ++_lessonStep;
    _ingameView.Get()->GetLessonView()->ShowStep(_lessonStep);
    TraceLesson("step");
}

void IngameScene::EndLesson(const char* op) {
    if (_lessonStep < 0) {
        return;
    }
    if (std::string_view(op) == "skip") {
        SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    }
    TraceLesson(op);
    _lessonStep = -1;
    _ingameView.Get()->ShowLesson(false);
    if (CommonData* common = PlayerSettings::Common(); common != nullptr && !common->isLessonSeen) {
        common->isLessonSeen = true;
        common->SavePlayData();  // a failure is logged; the lesson shows again next run
    }
    if (_isLessonFromMenu) {
        // Back where the player asked for it, still held paused: only the menu's Resume lets go.
        OpenPauseMenu("lesson");
        return;
    }
    GetRuntime().HoldPause(false);
    Kiln::TouchUtility::ResetTouchState();
}

}  // namespace Project
