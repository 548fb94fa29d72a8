#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/views/BoardSelectView.h"
#include "kiln/utility/SpriteCache.h"

namespace Engine {
class SceneObject;
class SpriteAtlas;
class UiButton;
}  // namespace Engine

namespace Project {

class ClearResultView;
class HomeView;
class LessonView;
class LoseResultView;
class PauseMenuView;
class PlayingView;

// The root of the in-game UI. The scene drives it only through the layouts, each of which puts
// the whole screen into one state; the views keep no game state of their own.
class IngameView : public Engine::Component {
public:
    struct Parts {
        std::shared_ptr<const Engine::SpriteAtlas> ingameSpriteAtlas;
        HomeView* homeView = nullptr;
        PlayingView* playingView = nullptr;
        ClearResultView* clearResultView = nullptr;
        Engine::SceneObject* clearResultEffect = nullptr;
        LoseResultView* loseResultView = nullptr;
        PauseMenuView* pauseMenuView = nullptr;
        LessonView* lessonView = nullptr;
        BoardSelectView* boardSelectView = nullptr;
    };
    void SetParts(const Parts& parts);

    // Once, before any layout.
    void Initialize();

    void SetHomeLayout(std::function<void()> onClickNextCallback,
                       std::function<void()> onClickLogoCallback);
    void SetPlayingLayout(int bulletNumber);
    // Only the head-up display goes while the result camera moves.
    void SetResultCameraMotionLayout();
    void SetClearResultLayout(std::function<void()> onClickNextCallback);
    void SetLoseResultLayout(std::function<void()> onClickNextCallback);
    // The pause menu and the lesson show over the playing display, which stays beneath them;
    // every layout above hides both.
    void ShowPauseMenu(bool show);
    void ShowLesson(bool show);
    // The board select over the board: every other view goes.
    void SetBoardSelectLayout(const std::vector<BoardSelectView::Row>& rows,
                              std::function<void(int)> onClickBoardCallback,
                              std::function<void()> onClickBackCallback);
    void SetBulletNumber(int bulletNumber);
    void ShowTargetMarker(const glm::vec3& touchPosition);

    // "Stage N" on every view that names the stage.
    void SetStageNumber(int stageId);
    // A title instead of the stage's, on every view that names the stage ("Board 3").
    void SetTitleText(const std::string& text);
    void SetReloadProgress(float progress);
    // The UI buttons a script can tap by name (BUTTON_NAMES, and "board N" for the select's
    // rows); none for an unknown name. Whether it shows is the caller's to check.
    Engine::UiButton* ButtonNamed(std::string_view name) const;
    // The screen point (pixels) at the centre of the named button while it shows and takes taps;
    // none otherwise.
    std::optional<glm::vec2> ButtonScreenPoint(std::string_view name) const;
    // Every name ButtonNamed knows, comma-separated, for messages.
    static constexpr const char* BUTTON_NAMES =
        "start, sound, vibration, continue, pause, resume, restart, home, menu-sound, "
        "menu-vibration, how-to-play, lesson-next, lesson-skip, boards, daily, board N, back, "
        "share";

    HomeView* GetHomeView() const { return _homeView.Get(); }
    PlayingView* GetPlayingView() const { return _playingView.Get(); }
    ClearResultView* GetClearResultView() const { return _clearResultView.Get(); }
    Engine::SceneObject* ClearResultEffect() const { return _clearResultEffect.Get(); }
    LoseResultView* GetLoseResultView() const { return _loseResultView.Get(); }
    PauseMenuView* GetPauseMenuView() const { return _pauseMenuView.Get(); }
    LessonView* GetLessonView() const { return _lessonView.Get(); }
    BoardSelectView* GetBoardSelectView() const { return _boardSelectView.Get(); }
    // None until Initialize.
    Kiln::SpriteCache* IngameSpriteCache() {
        return _ingameSpriteCache ? &*_ingameSpriteCache : nullptr;
    }

private:
    void ShowObject(Engine::Component* view, bool show);
    void ShowClearEffect(bool show);
    void HideOverPlay();
    void ShowBoardSelect(bool show);

    std::shared_ptr<const Engine::SpriteAtlas> _ingameSpriteAtlas;
    Engine::Handle<HomeView> _homeView;
    Engine::Handle<PlayingView> _playingView;
    Engine::Handle<ClearResultView> _clearResultView;
    Engine::Handle<Engine::SceneObject> _clearResultEffect;
    Engine::Handle<LoseResultView> _loseResultView;
    Engine::Handle<PauseMenuView> _pauseMenuView;
    Engine::Handle<LessonView> _lessonView;
    Engine::Handle<BoardSelectView> _boardSelectView;
    std::optional<Kiln::SpriteCache> _ingameSpriteCache;
};

}  // namespace Project
