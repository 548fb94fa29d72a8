#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Camera;
class Canvas;
class UiButton;
class UiImage;
class UiText;
}  // namespace Engine

namespace Project {

class BulletView;

// The head-up display of play: the bullet counter, the stage, the pause button in a corner and
// the aiming marker under the finger. Its own object always stays shown; only what is on it comes
// and goes.
class PlayingView : public Engine::Component {
public:
    struct Parts {
        Engine::Camera* gameCamera = nullptr;
        Engine::Canvas* canvas = nullptr;
        BulletView* bulletView = nullptr;
        Engine::UiImage* targetMarker = nullptr;
        // Shown over the marker when a tap is refused.
        Engine::UiImage* targetMarkerCross = nullptr;
        Engine::UiText* stageLabel = nullptr;
        Engine::UiButton* pauseButton = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::Camera* GameCamera() const { return _gameCamera.Get(); }
    BulletView* GetBulletView() const { return _bulletView.Get(); }
    Engine::UiImage* TargetMarker() const { return _targetMarker.Get(); }

    void Show(int bulletNumber);
    void Hide();
    void SetBulletNumber(int bulletNumber);
    // Shows the marker at a screen point (pixels; z is dropped). The marker keeps its depth.
    void ShowTargetMarker(const glm::vec3& touchPosition);
    // A refused tap greys the marker and crosses it out; an accepted one shows it plain.
    void SetTargetRefused(bool refused);
    bool IsTargetRefused() const { return _isTargetRefused; }
    Engine::UiImage* TargetMarkerCross() const { return _targetMarkerCross.Get(); }
    void ShowReloadProgress(float progress);
    void SetStageNumber(int stageId);
    // A title instead of the stage's ("Board 3").
    void SetTitleText(const std::string& text);
    Engine::UiText* StageLabel() const { return _stageLabel.Get(); }
    Engine::UiButton* PauseButton() const { return _pauseButton.Get(); }
    // The pause button's call-back, replacing the one before.
    void SetOnClickPause(std::function<void()> onClickPause);

private:
    void ShowStageLabel(bool show);
    void ShowPauseButton(bool show);

    Engine::Handle<Engine::Camera> _gameCamera;
    Engine::Handle<Engine::Canvas> _canvas;
    Engine::Handle<BulletView> _bulletView;
    Engine::Handle<Engine::UiImage> _targetMarker;
    Engine::Handle<Engine::UiImage> _targetMarkerCross;
    Engine::Handle<Engine::UiText> _stageLabel;
    Engine::Handle<Engine::UiButton> _pauseButton;
    glm::vec4 _targetMarkerColor{1.0f};
    bool _isTargetRefused = false;
};

}  // namespace Project
