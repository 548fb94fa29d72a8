/*
 * Runs the play display by switching its parts' objects on and off and writing their text, colour
 * and position. SetParts comes first: the bullet view and the marker are required, while the stage
 * label, the cross and the pause button may be absent. Show brings up the counter, label and pause
 * button; the marker appears only through ShowTargetMarker, and Hide puts all four away.
 */
#include "game/views/PlayingView.h"

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/views/BulletView.h"
#include "game/views/ButtonBinding.h"
#include "game/views/StageText.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

namespace {
constexpr glm::vec4 REFUSED_MARKER_COLOR{0.55f, 0.58f, 0.62f, 0.8f};
}  // namespace

void PlayingView::SetParts(const Parts& parts) {
    _gameCamera = parts.gameCamera;
    _canvas = parts.canvas;
    _bulletView = parts.bulletView;
    _targetMarker = parts.targetMarker;
    _targetMarkerCross = parts.targetMarkerCross;
    _stageLabel = parts.stageLabel;
    _pauseButton = parts.pauseButton;
    // Keeps the marker's own colour so that an accepted tap can bring it back after the grey. Call
    // this while the marker is plain, or the grey would be stored as its normal colour.
    if (parts.targetMarker != nullptr) {
        _targetMarkerColor = parts.targetMarker->color;
    }
}

void PlayingView::SetTargetRefused(bool refused) {
    // Kept even when the images are absent, so IsTargetRefused still answers.
    _isTargetRefused = refused;
    if (Engine::UiImage* marker = _targetMarker.Get()) {
        marker->color = refused ? REFUSED_MARKER_COLOR : _targetMarkerColor;
    }
    if (Engine::UiImage* cross = _targetMarkerCross.Get()) {
        Kiln::SetActiveSafe(&cross->Object(), refused);
    }
}

void PlayingView::ShowReloadProgress(float progress) {
    _bulletView.Get()->ShowReloadProgress(progress);
}

// Writes the same label as SetStageNumber, so the later call of the two wins.
void PlayingView::SetTitleText(const std::string& text) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = text;
    }
}

void PlayingView::SetStageNumber(int stageId) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        label->text = StageText(stageId);
    }
}

void PlayingView::Show(int bulletNumber) {
    _bulletView.Get()->Show(bulletNumber);
    ShowStageLabel(true);
    ShowPauseButton(true);
}

void PlayingView::Hide() {
    Kiln::SetActiveSafe(&_targetMarker.Get()->Object(), false);
    _bulletView.Get()->Hide();
    ShowStageLabel(false);
    ShowPauseButton(false);
}

void PlayingView::ShowPauseButton(bool show) {
    if (Engine::UiButton* button = _pauseButton.Get()) {
        Kiln::SetActiveSafe(&button->Object(), show);
    }
}

void PlayingView::SetOnClickPause(std::function<void()> onClickPause) {
    RebindClick(_pauseButton.Get(), std::move(onClickPause));
}

void PlayingView::ShowStageLabel(bool show) {
    if (Engine::UiText* label = _stageLabel.Get()) {
        Kiln::SetActiveSafe(&label->Object(), show);
    }
}

// Updates the counter alone, unlike Show, which also switches on the stage label and the pause
// button.
void PlayingView::SetBulletNumber(int bulletNumber) {
    _bulletView.Get()->Show(bulletNumber);
}

void PlayingView::ShowTargetMarker(const glm::vec3& touchPosition) {
    Engine::UiImage* marker = _targetMarker.Get();
    Kiln::SetActiveSafe(&marker->Object(), true);
    // The marker is anchored at the centre of the canvas's rectangle, so the point relative to
    // that rectangle's pivot is exactly where to put it. The screen overlay needs no camera.
    Engine::UiRect* markerRect = marker->GetUiRect();
    const Engine::Canvas* canvas = _canvas.Get();
    const Engine::UiRect* canvasRect =
        canvas != nullptr ? canvas->Object().GetComponent<Engine::UiRect>() : nullptr;
    // The marker is already switched on by now, so without either rectangle it shows at its last
    // position.
    if (markerRect == nullptr || canvasRect == nullptr) {
        return;
    }
    const auto local = Engine::UiRect::ScreenPointToLocalPointInRectangle(
        *canvasRect, glm::vec2(touchPosition.x, touchPosition.y));
    // An empty result gives no point to move to, so the marker stays where it was.
    if (local) {
        markerRect->anchoredPosition = *local;
    }
}

}  // namespace Project
