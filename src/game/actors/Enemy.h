#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"
#include "game/board/TilePoint.h"

namespace Engine {
class Animator;
}

namespace Pathfinding {
class DestinationSetter;
class PathFollower;
}  // namespace Pathfinding

namespace Project {

class IngameScene;

// One enemy unit. It plans a path to a goal cell with a multi-target search (the shortest of
// the paths that end at their goal), walks it segment by segment while its path follower does
// the moving and steering, marks the tiles it stands on, re-plans after the floor changed, and
// reports how it is doing through State, which the scene reads to decide win and lose. It does
// not notice lost floor by itself: the scene asks IsFallingStarted after each shot.
class Enemy : public Engine::Component {
public:
    enum class State : std::int32_t {
        NotInitialized = 0,
        Ready = 1,
        SearchingPath = 2,
        MovingPath = 3,
        WaitingForRecalculate = 4,
        Goal = 5,
        CanNotMove = 6,
        WinMotion = 7,
        Falling = 8,
        FallingFinished = 9,
    };
    static constexpr std::size_t STATE_COUNT = 10;
    static const char* StateName(State state);

    static constexpr const char* TRIGGER_WALK = "ButtonPress";
    static constexpr const char* TRIGGER_IDLE = "Idle";
    static constexpr const char* TRIGGER_WIN = "Win";
    static constexpr const char* TRIGGER_LOSE = "Lose";
    // A segment counts as walked this close to its end point.
    static constexpr float ARRIVAL_DISTANCE = 0.25f;
    static constexpr float FALL_TIME = 2.0f;
    static constexpr float FALL_START_SPEED = -2.0f;
    // Added to the fall speed once a frame, whatever the frame time.
    static constexpr float FALL_ACCEL = -0.05f;

    // The template wires its parts.
    void SetParts(Engine::Animator* animator, Pathfinding::PathFollower* pathFollower,
                  Pathfinding::DestinationSetter* destinationSetter);
    // The enemy's place in the scene's spawn order, named in its trace events.
    void SetSpawnIndex(int spawnIndex) { _spawnIndex = spawnIndex; }
    int SpawnIndex() const { return _spawnIndex; }

    // Once, right after the template was copied: stands at `startPos` (in the board's frame)
    // on the cell `startTilePoint` and starts searching a path at once.
    void Initialize(IngameScene* scene, const glm::vec3& startPos, TilePoint startTilePoint);

    State CurrentState() const { return _state; }
    // Whether the scene counts this enemy among its match's: it hears of every change of state
    // and of the enemy's end while it does.
    void SetListed(bool listed) { _listed = listed; }
    bool IsGoal() const { return _state == State::Goal; }
    // True in every state but CanNotMove, Falling included.
    bool CanMove() const { return _state != State::CanNotMove; }
    bool IsFalling() const { return _state == State::Falling; }
    bool IsFallingFinished() const { return _state == State::FallingFinished; }
    // Start and end point of the segment being walked.
    const glm::vec3& CurrNodePosition() const { return _currNodePosition; }
    const glm::vec3& NextNodePosition() const { return _nextNodePosition; }
    // The trigger that the next Update fires, if any.
    const std::optional<std::string>& NextAnimationTrigger() const { return _nextAnimationTrigger; }
    bool IsTileChanged() const { return _tileChanged; }

    // Whether the floor under the nearest path node is gone; only asked of an enemy that is
    // standing or walking (Ready, SearchingPath, MovingPath, WaitingForRecalculate, CanNotMove).
    bool IsFallingStarted() const;
    // The floor changed: the walk re-plans at the end of its current segment.
    void NotifyTileChanged() { _tileChanged = true; }
    void CheckFallingStarts();
    // Stops where it stands (CanNotMove); the tiles it stepped on stay stepped.
    void StopAI();
    // Freezes the animation until the next trigger fires.
    void PauseMotion();
    // The player lost: turns round and cheers.
    void PlayWinMotion();
    // Falls into the water (also from an earlier fall, from where it is).
    void PlayLoseMotion();

protected:
    void Update() override;
    void OnDetach() override;

private:
    // Tests reach the private steps through this.
    friend struct EnemyAccess;

    void SetState(State state);
    // The trigger the next Update fires.
    void SetNextAnimationTrigger(std::string trigger);
    bool HasUpdateWork() const;
    void CalculatePath();
    glm::vec3 GetNearlestNodePosition() const;
    Engine::Sequence CoSearchPath();
    Engine::Sequence MoveAlongPath(std::vector<glm::vec3> vectorPath);
    Engine::Sequence CoPlayLoseMotion();
    // Marks the tile stepped for this enemy, once however often it rides it.
    void Ride(TilePoint tilePoint);
    // Takes back this enemy's mark on every tile but `kept`.
    void LeaveRiddenTilesBut(TilePoint kept);
    // The tile at the end of the segment is no longer standing floor.
    bool IsNextNodeGone() const;
    // The index of the path to walk among the search's per-target lists, if any ends at its goal.
    static std::optional<std::size_t> ChooseCandidate(
        const std::vector<std::vector<glm::vec3>>& paths, const std::vector<glm::vec3>& goals);

    // What Update and the walk read every frame first, together: a crowd is read from beyond
    // the cache.
    State _state = State::NotInitialized;
    bool _listed = false;
    bool _tileChanged = false;
    std::optional<std::string> _nextAnimationTrigger;
    glm::vec3 _nextNodePosition{0.0f};
    glm::vec3 _currNodePosition{0.0f};
    Engine::Handle<IngameScene> _scene;
    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Pathfinding::PathFollower> _pathFollower;
    Engine::Handle<Pathfinding::DestinationSetter> _destinationSetter;
    int _spawnIndex = 0;
    // The tiles this enemy holds a stepped mark on: the ends of the segment it walks, or the
    // one it stands on.
    std::vector<TilePoint> _riddenTiles;
};

}  // namespace Project
