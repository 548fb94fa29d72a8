#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "game/match/ShotRefusal.h"
#include "solver/ShotPlan.h"

namespace Engine {
class Runtime;
}

namespace Project {
class IngameScene;
class TilePattern;
}  // namespace Project

namespace Solver {

// Plays matches with plans, through the same input a finger gives: it taps the home view,
// taps each planned tile once its time has come and the match says a tap there would shoot it
// (asking again each frame until it does, the tile is gone or the match is decided), and, when
// asked to, taps the result view and goes on with the next match. Runners call BeforeFrame
// before each frame, AfterFrame after it and Observe with every trace event.
class PlanPlayer {
public:
    struct Settings {
        // Plans by board name; a board without a plan is waited out (no shot, no tap).
        PlanBook plans;
        // Played instead of the stage's own board (the solver's simulations); none in play.
        const Project::TilePattern* boardOverride = nullptr;
        // Tap the result view and play the next match; otherwise stop at the first result.
        bool goOnAfterResult = true;
    };

    PlanPlayer(Engine::Runtime& runtime, std::function<void(const Engine::InputEvent&)> queueInput,
               Settings settings);

    void BeforeFrame();
    void AfterFrame();
    void Observe(const nlohmann::ordered_json& event);

    // The first match's outcome once decided: true for a win.
    std::optional<bool> FirstOutcome() const { return _firstOutcome; }
    int Wins() const { return _wins; }
    int Losses() const { return _losses; }
    // The shots the game fired in the current (or last) match, each with the game time after
    // play started at which its tap went out.
    const ShotPlan& FiredShots() const { return _fired; }
    // Game seconds since play started in the current match (0 before).
    double PlayTime() const;
    // Every planned shot of the current match was fired or its tile has gone.
    bool IsPlanDone() const;
    // A tap the match said would shoot its tile and then did not: the tile, and the reason the
    // match refused it (None when it shot a different tile). None in a sound game; the tap is
    // tried again.
    struct Disagreement {
        Project::TilePoint tile;
        Project::ShotRefusal refusal;
    };
    const std::vector<Disagreement>& Disagreements() const { return _disagreements; }

private:
    enum class Phase { WaitHome, TapHome, WaitPlaying, Playing, AfterResult };

    void Tap(glm::vec2 point);
    glm::vec2 ViewTapPoint() const;
    void Shoot(Project::IngameScene& match);
    // Skips planned shots whose tiles no longer stand.
    void SkipGoneTiles(Project::IngameScene& match);

    Engine::Runtime& _runtime;
    std::function<void(const Engine::InputEvent&)> _queueInput;
    Settings _settings;
    Phase _phase = Phase::WaitHome;
    bool _homeSeen = false;
    bool _fadeClear = false;
    std::optional<glm::vec2> _pendingUp;
    const ShotPlan* _plan = nullptr;
    std::size_t _next = 0;
    // The planned shot whose tap went out and whose shot has not come yet.
    std::optional<PlannedShot> _awaiting;
    bool _playingSeen = false;
    double _playStart = 0.0;
    double _resultAt = 0.0;
    double _lastViewTap = 0.0;
    ShotPlan _fired;
    std::vector<Disagreement> _disagreements;
    std::optional<bool> _firstOutcome;
    int _wins = 0;
    int _losses = 0;
};

}  // namespace Solver
