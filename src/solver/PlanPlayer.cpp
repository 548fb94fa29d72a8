#include "solver/PlanPlayer.h"

#include <limits>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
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
// Planned times and the game clock are sums of frame steps, and printed plans are rounded to
// microseconds; forgive both.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

PlanPlayer::PlanPlayer(Engine::Runtime& runtime,
                       std::function<void(const Engine::InputEvent&)> queueInput, Settings settings)
    : _runtime(runtime), _queueInput(std::move(queueInput)), _settings(std::move(settings)) {}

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
    if (_pendingUp) {
        Engine::InputEvent up;
        up.kind = Engine::InputEvent::Kind::TouchUp;
        up.position = *_pendingUp;
        _queueInput(up);
        _pendingUp.reset();
        return;
    }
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
            if (now - _lastViewTap >= HOME_TAP_RETRY) {
                Tap(ViewTapPoint());
                _lastViewTap = now;
            }
            break;
        case Phase::Playing:
            if (Project::IngameScene* match = Project::IngameScene::Current()) {
                Shoot(*match);
            }
            break;
        case Phase::AfterResult:
            if (_settings.goOnAfterResult && now - _resultAt >= RESULT_TAP_DELAY &&
                now - _lastViewTap >= RESULT_TAP_INTERVAL) {
                Tap(ViewTapPoint());
                _lastViewTap = now;
            }
            break;
    }
}

void PlanPlayer::SkipGoneTiles(Project::IngameScene& match) {
    while (_plan != nullptr && _next < _plan->size() &&
           !Project::IsStandingTileRefusal(
               Project::IngameScene::CheckTileShot(match.GetTile((*_plan)[_next].tile)))) {
        ++_next;
    }
}

// A board without a plan counts as done from the start.
bool PlanPlayer::IsPlanDone() const {
    return _plan == nullptr || (_next >= _plan->size() && !_awaiting);
}

void PlanPlayer::Shoot(Project::IngameScene& match) {
    if (_awaiting || match.CurrentState() != Project::IngameScene::State::Playing) {
        return;
    }
    SkipGoneTiles(match);
    if (_plan == nullptr || _next >= _plan->size()) {
        return;
    }
    const PlannedShot& shot = (*_plan)[_next];
    const double playTime = PlayTime();
    if (playTime + TIME_EPSILON < shot.time) {
        return;
    }
    const std::optional<glm::vec2> point = match.TileScreenPoint(shot.tile);
    if (!point) {
        return;
    }
    // The match's own answer, asked before the frame that takes the tap with that frame's step
    // taken off the timers: the answer the frame will give. While the gun cannot fire, an enemy
    // stands on the tile or something stands in front of it, the tap waits.
    const float step = _runtime.GetTime().DeltaTime();
    const Project::IngameScene::ShotCheck check =
        match.CheckShot(glm::vec3(point->x, point->y, 0.0f), step);
    if (!check.Shoots() || check.tile != match.GetTile(shot.tile)) {
        return;
    }
    Tap(*point);
    _awaiting = PlannedShot{shot.tile, playTime};
}

void PlanPlayer::AfterFrame() {
    if (_playingSeen && (_phase == Phase::TapHome || _phase == Phase::WaitPlaying)) {
        _playStart = _runtime.GetTime().TimeSinceStart();
        _phase = Phase::Playing;
    }
}

void PlanPlayer::Observe(const nlohmann::ordered_json& event) {
    const std::string name = event.value("event", "");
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
        if (!_awaiting) {
            return;
        }
        if (tile.is_array() && tile.size() == 2 && tile[0] == _awaiting->tile.x &&
            tile[1] == _awaiting->tile.y) {
            _fired.push_back(*_awaiting);
            ++_next;
        } else {
            Engine::LogWarning("The tap on ({}, {}) shot another tile; the plan tries it again",
                               _awaiting->tile.x, _awaiting->tile.y);
            _disagreements.push_back({_awaiting->tile, Project::ShotRefusal::None});
        }
        _awaiting.reset();
    } else if (name == "refused") {
        // The match said it would shoot and then did not: try again, and keep it on record.
        if (_awaiting) {
            Engine::LogWarning(
                "The tap on ({}, {}) was refused ({}) although the match said it "
                "would shoot; the plan tries it again",
                _awaiting->tile.x, _awaiting->tile.y, event.value("reason", ""));
            _disagreements.push_back(
                {_awaiting->tile, Project::ShotRefusalFromName(event.value("reason", ""))});
            _awaiting.reset();
        }
    } else if (name == "result") {
        const bool won = event.value("outcome", "") == "win";
        (won ? _wins : _losses) += 1;
        if (!_firstOutcome) {
            _firstOutcome = won;
        }
        _phase = Phase::AfterResult;
        _awaiting.reset();
        _resultAt = _runtime.GetTime().UnscaledTime();
        _lastViewTap = -std::numeric_limits<double>::infinity();
    }
}

}  // namespace Solver
