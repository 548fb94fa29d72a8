/*
 * Switches the in-game UI between whole-screen states and forwards numbers, titles and progress to
 * the views that display them. SetParts comes first, then Initialize, then the layouts. A layout
 * first hides the pause menu and the lesson, then shows or hides the other views, and passes
 * callbacks to the view it brings up. Scripted taps take a separate path: ButtonNamed turns a name
 * into a button, and ButtonScreenPoint checks that a finger could really reach it. The home,
 * playing, clear and lose views are required, while the pause menu, lesson and board select may be
 * absent for most calls.
 */
#include "game/views/IngameView.h"

#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/LessonView.h"
#include "game/views/LoseResultView.h"
#include "game/views/PauseMenuView.h"
#include "game/views/PlayingView.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void IngameView::SetParts(const Parts& parts) {
    _ingameSpriteAtlas = parts.ingameSpriteAtlas;
    _homeView = parts.homeView;
    _playingView = parts.playingView;
    _clearResultView = parts.clearResultView;
    _clearResultEffect = parts.clearResultEffect;
    _loseResultView = parts.loseResultView;
    _pauseMenuView = parts.pauseMenuView;
    _lessonView = parts.lessonView;
    _boardSelectView = parts.boardSelectView;
}

void IngameView::Initialize() {
    // Builds the cache from the atlas stored by SetParts, so it has to run after it. Another call
    // destroys the existing cache and builds a new one in its place.
    _ingameSpriteCache.emplace(_ingameSpriteAtlas);
}

void IngameView::ShowObject(Engine::Component* view, bool show) {
    Kiln::SetActiveSafe(&view->Object(), show);
}

void IngameView::ShowClearEffect(bool show) {
    Kiln::SetActiveSafe(_clearResultEffect.Get(), show);
}

// Each layout calls this first, so a menu or lesson left open over play cannot stay on top of the
// next screen. Either view may be missing.
void IngameView::HideOverPlay() {
    if (_pauseMenuView) {
        ShowObject(_pauseMenuView.Get(), false);
    }
    if (_lessonView) {
        ShowObject(_lessonView.Get(), false);
    }
}

void IngameView::ShowPauseMenu(bool show) {
    if (_pauseMenuView) {
        ShowObject(_pauseMenuView.Get(), show);
    }
}

void IngameView::ShowLesson(bool show) {
    if (_lessonView) {
        ShowObject(_lessonView.Get(), show);
    }
}

// Does nothing without a board select, which lets the other layouts call it whether or not one was
// authored.
void IngameView::ShowBoardSelect(bool show) {
    if (BoardSelectView* select = _boardSelectView.Get()) {
        Kiln::SetActiveSafe(&select->Object(), show);
    }
}

void IngameView::SetHomeLayout(std::function<void()> onClickNextCallback,
                               std::function<void()> onClickLogoCallback) {
    HideOverPlay();
    ShowObject(_homeView.Get(), true);
    // Initialize replaces the background's listener, so entering home repeatedly leaves one
    // callback bound, the latest.
    _homeView.Get()->Initialize(std::move(onClickNextCallback), std::move(onClickLogoCallback));
    _playingView.Get()->Hide();
    ShowObject(_clearResultView.Get(), false);
    ShowClearEffect(false);
    ShowObject(_loseResultView.Get(), false);
    ShowBoardSelect(false);
}

void IngameView::SetPlayingLayout(int bulletNumber) {
    HideOverPlay();
    ShowObject(_homeView.Get(), false);
    _playingView.Get()->Show(bulletNumber);
    ShowObject(_clearResultView.Get(), false);
    ShowClearEffect(false);
    ShowObject(_loseResultView.Get(), false);
    ShowBoardSelect(false);
}

// Leaves the home, result and board select views as they are, unlike the full layouts. The clear
// or lose layout that follows sets those.
void IngameView::SetResultCameraMotionLayout() {
    HideOverPlay();
    _playingView.Get()->Hide();
}

void IngameView::SetClearResultLayout(std::function<void()> onClickNextCallback) {
    HideOverPlay();
    ShowObject(_homeView.Get(), false);
    _playingView.Get()->Hide();
    ShowObject(_clearResultView.Get(), true);
    _clearResultView.Get()->Initialize(std::move(onClickNextCallback));
    // The effect is an object of its own beside the clear view, so it has to be switched
    // separately; the other full layouts turn it off again.
    ShowClearEffect(true);
    ShowObject(_loseResultView.Get(), false);
    ShowBoardSelect(false);
}

void IngameView::SetLoseResultLayout(std::function<void()> onClickNextCallback) {
    HideOverPlay();
    ShowObject(_homeView.Get(), false);
    _playingView.Get()->Hide();
    ShowObject(_clearResultView.Get(), false);
    ShowClearEffect(false);
    ShowObject(_loseResultView.Get(), true);
    _loseResultView.Get()->Initialize(std::move(onClickNextCallback));
    ShowBoardSelect(false);
}

void IngameView::SetBoardSelectLayout(const std::vector<BoardSelectView::Row>& rows,
                                      std::function<void(int)> onClickBoardCallback,
                                      std::function<void()> onClickBackCallback) {
    HideOverPlay();
    ShowObject(_homeView.Get(), false);
    _playingView.Get()->Hide();
    ShowObject(_clearResultView.Get(), false);
    ShowClearEffect(false);
    ShowObject(_loseResultView.Get(), false);
    ShowBoardSelect(true);
    // Unlike ShowBoardSelect, this needs the board select to exist, so the layout may be used only
    // when SetParts was given one.
    _boardSelectView.Get()->Initialize(rows, std::move(onClickBoardCallback),
                                       std::move(onClickBackCallback));
}

void IngameView::SetBulletNumber(int bulletNumber) {
    _playingView.Get()->SetBulletNumber(bulletNumber);
}

// Goes to all four views at once, hidden ones included, so a later layout change needs no new
// call. SetTitleText writes to the same four, and the later call is meant to stand.
void IngameView::SetStageNumber(int stageId) {
    _homeView.Get()->SetStageNumber(stageId);
    _playingView.Get()->SetStageNumber(stageId);
    _clearResultView.Get()->SetStageNumber(stageId);
    _loseResultView.Get()->SetStageNumber(stageId);
}

void IngameView::SetTitleText(const std::string& text) {
    _homeView.Get()->SetTitleText(text);
    _playingView.Get()->SetTitleText(text);
    _clearResultView.Get()->SetTitleText(text);
    _loseResultView.Get()->SetTitleText(text);
}

void IngameView::SetReloadProgress(float progress) {
    _playingView.Get()->ShowReloadProgress(progress);
}

// Returns the button whether or not it is visible or enabled, except for board rows, where
// BoardButton gives none for a hidden row. Names are matched exactly, including case.
Engine::UiButton* IngameView::ButtonNamed(std::string_view name) const {
    if (name == "start") {
        return _homeView.Get()->BgButton();
    }
    if (name == "sound") {
        return _homeView.Get()->SoundButton();
    }
    if (name == "vibration") {
        return _homeView.Get()->VibrationButton();
    }
    if (name == "boards") {
        return _homeView.Get()->BoardsButton();
    }
    if (name == "daily") {
        return _homeView.Get()->DailyButton();
    }
    if (name == "back") {
        BoardSelectView* select = _boardSelectView.Get();
        return select != nullptr ? select->BackButton() : nullptr;
    }
    if (name.starts_with("board ")) {
        BoardSelectView* select = _boardSelectView.Get();
        const std::string_view digits = name.substr(6);
        int number = 0;
        for (const char c : digits) {
            // The limit is tested before each multiplication, so the number never passes 1000 * 10
            // + 9 = 10009 and cannot overflow. "board 12" goes 0, 1, 12; "board 1x" gives none at
            // the x.
            if (c < '0' || c > '9' || number > 1000) {
                return nullptr;
            }
            number = number * 10 + (c - '0');
        }
        // "board " with no digits gives none here, and "board 0" or a number past the last row
        // gives none in BoardButton.
        return select != nullptr && !digits.empty() ? select->BoardButton(number) : nullptr;
    }
    if (name == "share") {
        return _clearResultView.Get()->ShareButton();
    }
    if (name == "continue") {
        // Whichever result shows; the clear view when neither does (then it is hidden).
        ResultView* lose = _loseResultView.Get();
        // ActiveInHierarchy also counts hidden parents, so the lose button is chosen only when its
        // view is really on screen.
        if (lose->Object().ActiveInHierarchy()) {
            return lose->BgButton();
        }
        return _clearResultView.Get()->BgButton();
    }
    if (name == "pause") {
        return _playingView.Get()->PauseButton();
    }
    // Without a pause menu its names fall through to the final nullptr, just like unknown ones;
    // the lesson's names below behave the same way.
    if (const PauseMenuView* menu = _pauseMenuView.Get()) {
        if (name == "resume") {
            return menu->ResumeButton();
        }
        if (name == "restart") {
            return menu->RestartButton();
        }
        if (name == "home") {
            return menu->HomeButton();
        }
        if (name == "menu-sound") {
            return menu->SoundButton();
        }
        if (name == "menu-vibration") {
            return menu->VibrationButton();
        }
        if (name == "how-to-play") {
            return menu->HowToPlayButton();
        }
    }
    if (const LessonView* lesson = _lessonView.Get()) {
        if (name == "lesson-next") {
            return lesson->NextButton();
        }
        if (name == "lesson-skip") {
            return lesson->SkipButton();
        }
    }
    return nullptr;
}

// Gives a point only if the button exists, takes taps, has a rectangle and is the first thing hit
// at its centre. A button that is covered just at its centre therefore counts as unreachable.
std::optional<glm::vec2> IngameView::ButtonScreenPoint(std::string_view name) const {
    const Engine::UiButton* button = ButtonNamed(name);
    if (button == nullptr || !button->IsInteractable()) {
        return std::nullopt;
    }
    const auto* rect = button->Object().GetComponent<Engine::UiRect>();
    if (rect == nullptr) {
        return std::nullopt;
    }
    // A finger there must reach it: under another view (the pause button under the menu's dim)
    // it does not show.
    const glm::vec2 centre = rect->ScreenRect().Center();
    const auto hits = Engine::EventSystem::RaycastAll(GetRuntime(), centre);
    // Only the front hit counts. It may be a child of the button, such as its label, so the walk
    // climbs the parents until it meets the button's object. With no hits the walk starts at null
    // and the result is none.
    for (const Engine::SceneObject* o = hits.empty() ? nullptr : hits.front().object; o != nullptr;
         o = o->Parent()) {
        if (o == &button->Object()) {
            return centre;
        }
    }
    return std::nullopt;
}

void IngameView::ShowTargetMarker(const glm::vec3& touchPosition) {
    _playingView.Get()->ShowTargetMarker(touchPosition);
}

}  // namespace Project
