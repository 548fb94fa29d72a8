#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/board/TilePoint.h"
#include "game/hints/HintPlanBook.h"

namespace Project {

class IngameScene;

// A pulsing ring on the next tile of the solver's plan for the board: on stage 1 until the
// player's first shot, and on any board after two losses in a row on it. The plan is read while
// the match loads (once the board is chosen), never in a frame of play. The ring moves on as the
// planned tiles go, and goes for good once every planned tile is gone or play has run past the
// plan. It sits on the template "Ingame/Hint/HintRing"; the scene builder places it under the
// scene root and hands it the scene.
class HintMarker : public Engine::Component {
public:
    static constexpr int LOSSES_IN_A_ROW_FOR_HINT = 2;
    // One swell and shrink of the ring, in seconds of unscaled time, and how far it swells.
    static constexpr float PULSE_SECONDS = 0.8f;
    static constexpr float PULSE_SCALE = 0.18f;
    // Play this long after the plan's last shot is past the plan: the enemies are beyond the cut.
    static constexpr double PLAN_GRACE_SECONDS = 5.0;
    // Above the glass, so the ring shows on top of the tile.
    static constexpr float RING_HEIGHT = 0.13f;

    void SetScene(IngameScene* scene);

    bool IsShowing() const { return _showing; }
    // The tile the ring is on while it shows.
    std::optional<TilePoint> MarkedTile() const;

protected:
    void Update() override;

private:
    // Run once the board is chosen: whether this match gets the hint, and its plan.
    void Prepare();
    // Keeps the streak of losses on the common data, for the next load of the match.
    void CountOutcome();
    // The first planned tile that still stands; none when every one is gone.
    std::optional<std::size_t> NextStanding() const;
    void Show(std::size_t index);
    void Hide();
    void Place(TilePoint tile);

    Engine::Handle<IngameScene> _scene;
    bool _prepared = false;
    bool _due = false;
    // Stage 1's hint alone ends at the player's first shot.
    bool _endsAtFirstShot = false;
    bool _over = false;
    bool _outcomeCounted = false;
    bool _playing = false;
    double _playStart = 0.0;
    std::vector<HintShot> _plan;
    std::optional<std::size_t> _marked;
    bool _showing = false;
};

}  // namespace Project
