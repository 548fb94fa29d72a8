/*
 * Drives the app through a phase machine fed from two sides: Observe records what the trace
 * reports, and BeforeFrame turns the current phase into at most one touch event a frame. A stage
 * event resets the per-match state and picks the plan, the home view is tapped until play starts,
 * and then the planned shots go out strictly in order. A shot counts as fired only when a shot
 * event names the awaited tile; until then `_next` stays put, so a refused tap can be repeated.
 * View taps are timed on the unscaled clock, shots on game time since play started.
 */
#include "solver/PlanPlayer.h"

#include <limits>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/actors/Tile.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"

namespace Solver {

namespace {
// Where the home and result views are tapped, as a share of the screen (their buttons fill it).
constexpr float VIEW_TAP_X = 0.5f;
constexpr float VIEW_TAP_Y = 0.7f;
// The result view takes its tap once its sequence has shown it; tapping earlier does nothing.
constexpr double RESULT_TAP_DELAY = 2.5;
constexpr double RESULT_TAP_INTERVAL = 1.0;
// A home tap that started nothing is tried again after this long.
constexpr double HOME_TAP_RETRY = 1.0;
// A shot's work item runs within a frame or two of its tap; a tap without a shot by then was
// refused.
constexpr int SHOT_WAIT_FRAMES = 4;
// Planned times and the game clock are sums of frame steps, and printed plans are rounded to
// microseconds; forgive both.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

PlanPlayer::PlanPlayer(Engine::Runtime& runtime,
                       std::function<void(const Engine::InputEvent&)> queueInput, Settings settings)
    : _runtime(runtime), _queueInput(std::move(queueInput)), _settings(std::move(settings)) {}

// Null while there is no scene manager or the current primary scene is not a match.
Project::IngameScene* PlanPlayer::Match() const {
    Kiln::SceneManagement::SceneManager* manager =
        Kiln::SceneManagement::SceneManager::BaseInstance();
    return manager != nullptr ? dynamic_cast<Project::IngameScene*>(manager->CurrentPrimaryScene())
                              : nullptr;
}

// `_playStart` means something only from the Playing phase on, so earlier phases report 0. The
// count goes on after the result, until the next stage event.
double PlanPlayer::PlayTime() const {
    if (_phase != Phase::Playing && _phase != Phase::AfterResult) {
        return 0.0;
    }
    return _runtime.GetTime().TimeSinceStart() - _playStart;
}

glm::vec2 PlanPlayer::ViewTapPoint() const {
    const glm::vec2 screen(_runtime.ScreenSize());
    return {screen.x * VIEW_TAP_X, screen.y * VIEW_TAP_Y};
}

// Queues just the press; the release waits in `_pendingUp` for the next BeforeFrame. There is a
// single slot, so a second Tap before then would lose the first release.
void PlanPlayer::Tap(glm::vec2 point) {
    Engine::InputEvent down;
    down.kind = Engine::InputEvent::Kind::TouchDown;
    down.position = point;
    _queueInput(down);
    _pendingUp = point;
}

void PlanPlayer::BeforeFrame() {
    // The release takes a frame of its own, and returning here keeps a new tap from starting
    // before the last one has ended.
    if (_pendingUp) {
        Engine::InputEvent up;
        up.kind = Engine::InputEvent::Kind::TouchUp;
        up.position = *_pendingUp;
        _queueInput(up);
        _pendingUp.reset();
        return;
    }
    // Written again on each frame that gets here, because the manager and its common data may not
    // exist during the first frames.
    if (_settings.boardOverride != nullptr) {
        const Project::SceneManager* manager = Project::SceneManager::Instance();
        if (Project::CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr) {
            common->boardOverride = _settings.boardOverride;
        }
    }
    const double now = _runtime.GetTime().UnscaledTime();
    switch (_phase) {
        case Phase::WaitHome:
            if (_homeSeen && _fadeClear) {
                Tap(ViewTapPoint());
                _phase = Phase::TapHome;
                _lastViewTap = now;
            }
            break;
        case Phase::TapHome:
        case Phase::WaitPlaying:
            // Taps repeat at this interval until AfterFrame sees that play has begun and changes
            // the phase.
            if (now - _lastViewTap >= HOME_TAP_RETRY) {
                Tap(ViewTapPoint());
                _lastViewTap = now;
            }
            break;
        case Phase::Playing:
            if (Project::IngameScene* match = Match()) {
                Shoot(*match);
            }
            break;
        case Phase::AfterResult:
            // With these delays the taps come about 2.5, 3.5 and 4.5 seconds after the result, and
            // so on until a stage event resets the phase.
            if (_settings.goOnAfterResult && now - _resultAt >= RESULT_TAP_DELAY &&
                now - _lastViewTap >= RESULT_TAP_INTERVAL) {
                Tap(ViewTapPoint());
                _lastViewTap = now;
            }
            break;
    }
}

// Skipped shots are passed over for good and do not enter `_fired`. The loop stops at the first
// tile that still stands, so later shots are not looked at yet.
void PlanPlayer::SkipGoneTiles(Project::IngameScene& match) {
    while (_plan != nullptr && _next < _plan->size()) {
        const Project::Tile* tile = match.GetTile((*_plan)[_next].tile);
        if (tile != nullptr && tile->TileType() == Project::TileType::Inside &&
            tile->TileLifeState() == Project::TileLifeState::FloatCompleted) {
            return;
        }
        ++_next;
    }
}

// A board without a plan counts as done from the start.
bool PlanPlayer::IsPlanDone() const {
    return _plan == nullptr || (_next >= _plan->size() && !_awaiting);
}

void PlanPlayer::Shoot(Project::IngameScene& match) {
    // One shot is in flight at a time; a second tap would overwrite `_awaiting` and the first
    // shot's event would no longer match.
    if (_awaiting || match.CurrentState() != Project::IngameScene::State::Playing) {
        return;
    }
    SkipGoneTiles(match);
    if (_plan == nullptr || _next >= _plan->size()) {
        return;
    }
    const PlannedShot& shot = (*_plan)[_next];
    const double playTime = PlayTime();
    // A shot planned for 0.3 passes when the clock reads 0.29999999999999905, instead of slipping
    // a frame.
    if (playTime + TIME_EPSILON < shot.time) {
        return;
    }
    const Project::Tile* tile = match.GetTile(shot.tile);
    if (tile == nullptr || tile->IsStepped()) {
        return;  // an enemy stands on it; the game would refuse the tap
    }
    // The frame loop counts the timers down before it reads the touch, so a tap is taken in the
    // frame that ends them.
    const float step = _runtime.GetTime().DeltaTime();
    // At 60 frames a second the step is about 0.0167: a timer at 0.016 lets the tap go out now,
    // one at 0.02 waits for the next frame.
    if (match.ReloadTimer() > step || match.TouchCoolTimer() > step) {
        return;
    }
    const Engine::Camera* camera = match.GameCamera();
    if (camera == nullptr) {
        return;
    }
    // The computed position is local to the ground object, so it must go through the ground's
    // transform before the camera projects it.
    glm::vec3 world = Project::IngameRule::CalcTilePosition(shot.tile.x, shot.tile.y);
    if (const Engine::SceneObject* ground = match.Ground()) {
        world = ground->GetTransform().TransformPoint(world);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // The negated test also turns down a NaN depth, which `screen.z <= 0.0f` would let through.
    if (!(screen.z > 0.0f)) {
        return;
    }
    Tap({screen.x, screen.y});
    // Keeps the moment the tap really went out, not the planned time; this is what ends up in
    // `_fired`.
    _awaiting = PlannedShot{shot.tile, playTime};
    _framesAwaiting = 0;
}

void PlanPlayer::AfterFrame() {
    // Observe only raises the flag; the zero of play time is read here, once the frame is over.
    if (_playingSeen && (_phase == Phase::TapHome || _phase == Phase::WaitPlaying)) {
        _playStart = _runtime.GetTime().TimeSinceStart();
        _phase = Phase::Playing;
    }
    // The frame of the tap itself counts as 1, so the wait ends in the fifth AfterFrame and the
    // same shot can be tapped again in the next BeforeFrame.
    if (_awaiting && ++_framesAwaiting > SHOT_WAIT_FRAMES) {
        _awaiting.reset();  // refused (an enemy in the way of the ray); try again
    }
}

void PlanPlayer::Observe(const nlohmann::ordered_json& event) {
    const std::string name = event.value("event", "");
    // Wins, losses and the first outcome are left alone here, since they span matches. `_plan`
    // points into `_settings.plans`, so that map must not lose the entry while a match runs.
    if (name == "stage") {
        _phase = Phase::WaitHome;
        _homeSeen = false;
        _fadeClear = false;
        _playingSeen = false;
        _awaiting.reset();
        _next = 0;
        _fired.clear();
        const auto found = _settings.plans.find(event.value("pattern", ""));
        _plan = found != _settings.plans.end() ? &found->second : nullptr;
    } else if (name == "state") {
        const std::string state = event.value("state", "");
        if (state == "Home") {
            _homeSeen = true;
            // A fade that ended before the home view appeared must not count, so the flag is
            // cleared and waits for the next hide to end.
            _fadeClear = false;
        } else if (state == "Playing") {
            _playingSeen = true;
        }
    } else if (name == "fade") {
        if (_homeSeen && event.value("direction", "") == "hide" &&
            event.value("phase", "") == "end") {
            _fadeClear = true;
        }
    } else if (name == "shot") {
        const auto& tile = event["tile"];
        // A shot at some other tile is ignored and does not advance the plan.
        if (_awaiting && tile.is_array() && tile.size() == 2 && tile[0] == _awaiting->tile.x &&
            tile[1] == _awaiting->tile.y) {
            _fired.push_back(*_awaiting);
            _awaiting.reset();
            ++_next;
        }
    } else if (name == "result") {
        // Anything other than "win" counts as a loss.
        const bool won = event.value("outcome", "") == "win";
        (won ? _wins : _losses) += 1;
        if (!_firstOutcome) {
            _firstOutcome = won;
        }
        _phase = Phase::AfterResult;
        _awaiting.reset();
        _resultAt = _runtime.GetTime().UnscaledTime();
        // Minus infinity makes the interval test pass at once, so the first result tap depends on
        // RESULT_TAP_DELAY alone.
        _lastViewTap = -std::numeric_limits<double>::infinity();
    }
}

}  // namespace Solver
