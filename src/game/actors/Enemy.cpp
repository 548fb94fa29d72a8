/*
 * Runs an enemy as a state machine whose long steps are sequences. Initialize starts CoSearchPath,
 * which picks a path and hands it to MoveAlongPath; the walk ends at a goal, in a fall, or in
 * WaitingForRecalculate, which the next Update turns into a new search. Winning and losing motions
 * first go through StopAI, so no search or walk runs beside them. The two node positions tie the
 * parts together: the walk sets them, while searches and floor checks start from the nearer one.
 */
#include "game/actors/Enemy.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Animator.h"
#include "game/actors/Tile.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/Pathfinder.h"

namespace Project {

namespace {

// Turned round, facing the camera.
constexpr glm::vec3 FACING_CAMERA_EULER{0.0f, 180.0f, 0.0f};

}  // namespace

const char* Enemy::StateName(State state) {
    switch (state) {
        case State::NotInitialized:
            return "NotInitialized";
        case State::Ready:
            return "Ready";
        case State::SearchingPath:
            return "SearchingPath";
        case State::MovingPath:
            return "MovingPath";
        case State::WaitingForRecalculate:
            return "WaitingForRecalculate";
        case State::Goal:
            return "Goal";
        case State::CanNotMove:
            return "CanNotMove";
        case State::WinMotion:
            return "WinMotion";
        case State::Falling:
            return "Falling";
        case State::FallingFinished:
            return "FallingFinished";
    }
    // Reached only by a value outside the enum. Without a default case, a compiler can warn when a
    // new state is not named above.
    return "Unknown";
}

void Enemy::SetParts(Engine::Animator* animator, Pathfinding::PathFollower* pathFollower,
                     Pathfinding::DestinationSetter* destinationSetter) {
    _animator = animator;
    _pathFollower = pathFollower;
    _destinationSetter = destinationSetter;
}

// State changes go through here so that the scene's view and the trace stay in step with _state.
// Setting the current state again does nothing, so the scene is not told twice.
void Enemy::SetState(State state) {
    if (_state == state) {
        return;
    }
    const State previous = _state;
    _state = state;
    // Update puts itself on hold when idle, and it is Update that starts the new search; without
    // this call the enemy would wait forever.
    if (state == State::WaitingForRecalculate) {
        HoldUpdate(false);
    }
    if (_listed) {
        if (IngameScene* scene = _scene.Get()) {
            scene->OnEnemyStateChanged(previous, state);
        }
    }
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("enemy", {{"index", _spawnIndex}, {"state", StateName(state)}});
    }
}

void Enemy::Initialize(IngameScene* scene, const glm::vec3& startPos, TilePoint startTilePoint) {
    _scene = scene;
    GetTransform().SetLocalPosition(startPos);
    // Both ends of the segment start on the same cell, so the first search and any floor check
    // before the walk use the start cell.
    _currNodePosition = _nextNodePosition = IngameRule::CalcTilePosition(startTilePoint);
    if (Pathfinding::PathFollower* follower = _pathFollower.Get()) {
        follower->maxSpeed = IngameRule::ENEMY_SPEED;
    }
    SetState(State::Ready);
    CalculatePath();
}

void Enemy::OnDetach() {
    if (_listed) {
        if (IngameScene* scene = _scene.Get()) {
            scene->OnEnemyGone(_state);
        }
        // Clearing the flag keeps the enemy from being reported gone twice and silences later
        // state changes.
        _listed = false;
    }
}

void Enemy::Update() {
    if (_state == State::WaitingForRecalculate) {
        // This moves the state on to SearchingPath at once, so the next Update does not restart
        // the search.
        CalculatePath();
    }
    if (_nextAnimationTrigger && !_nextAnimationTrigger->empty()) {
        if (Engine::Animator* animator = _animator.Get()) {
            // Undoes PauseMotion, which left the speed at 0.
            animator->speed = 1.0f;
            animator->SetTrigger(*_nextAnimationTrigger);
        }
        // Dropped even without an animator, or the enemy would never go back on hold.
        _nextAnimationTrigger.reset();
    }
    // Called again only once there is something to do: most enemies walk on for seconds.
    HoldUpdate(!HasUpdateWork());
}

// Must name the same conditions that Update acts on. Work missing here would be put on hold, and
// an empty trigger counted as work would keep Update running for nothing.
bool Enemy::HasUpdateWork() const {
    return _state == State::WaitingForRecalculate ||
           (_nextAnimationTrigger && !_nextAnimationTrigger->empty());
}

void Enemy::SetNextAnimationTrigger(std::string trigger) {
    // Overwrites a trigger that has not fired yet, so of several set before the next Update only
    // the last one plays.
    _nextAnimationTrigger = std::move(trigger);
    HoldUpdate(false);
}

void Enemy::CalculatePath() {
    // Ends any earlier search or walk first, so two sequences never steer the enemy at once.
    StopAllSequences();
    SetState(State::SearchingPath);
    StartSequence(CoSearchPath());
}

glm::vec3 Enemy::GetNearlestNodePosition() const {
    const glm::vec3 position = GetTransform().LocalPosition();
    // On a segment from x = 0 to x = 2, an enemy at x = 0.9 gets the start and one at x = 1.2 the
    // end. A tie goes to the start.
    return glm::distance(position, _currNodePosition) <= glm::distance(position, _nextNodePosition)
               ? _currNodePosition
               : _nextNodePosition;
}

bool Enemy::IsFallingStarted() const {
    switch (_state) {
        case State::Ready:
        case State::SearchingPath:
        case State::MovingPath:
        case State::WaitingForRecalculate:
        case State::CanNotMove:
            break;
        default:
            // An enemy at its goal, cheering or already falling is not tested against the floor.
            return false;
    }
    const IngameScene* scene = _scene.Get();
    const Tile* tile = scene != nullptr
                           ? scene->GetTile(IngameRule::CalcTilePoint(GetNearlestNodePosition()))
                           : nullptr;
    // A missing scene or tile counts as lost floor, just like a tile in any state but
    // FloatCompleted.
    return tile == nullptr || tile->TileLifeState() != TileLifeState::FloatCompleted;
}

void Enemy::CheckFallingStarts() {
    // Repeated calls do not restart a fall, since Falling is not among the states tested.
    if (IsFallingStarted()) {
        PlayLoseMotion();
    }
}

void Enemy::StopAI() {
    // Sequences go first, so that a running walk cannot set a new target after it is cleared
    // below.
    StopAllSequences();
    if (Pathfinding::DestinationSetter* setter = _destinationSetter.Get()) {
        setter->ClearTarget();
    }
    if (Pathfinding::PathFollower* follower = _pathFollower.Get()) {
        follower->isStopped = true;
        follower->updateRotation = false;
        follower->constrainInsideGraph = false;
        // The fall moves the transform itself, so the follower must not steer it as well. Nothing
        // here switches the follower on again.
        follower->SetEnabled(false);
    }
    // A passing state for PlayWinMotion and PlayLoseMotion, which set their own right after; a
    // listed enemy's scene can hear of both changes.
    SetState(State::CanNotMove);
}

void Enemy::PauseMotion() {
    if (Engine::Animator* animator = _animator.Get()) {
        animator->speed = 0.0f;
    }
}

void Enemy::PlayWinMotion() {
    StopAI();
    SetState(State::WinMotion);
    GetTransform().SetLocalRotation(Engine::Math::Euler(FACING_CAMERA_EULER));
    SetNextAnimationTrigger(TRIGGER_WIN);
}

void Enemy::PlayLoseMotion() {
    StopAI();
    SetState(State::Falling);
    StartSequence(CoPlayLoseMotion());
}

// Entry i of `paths` belongs to goal i, and surplus entries on either side are ignored. Length
// means the number of points, not distance: of three paths that reach their goals with 7, 5 and 5
// points, index 1 is chosen.
std::optional<std::size_t> Enemy::ChooseCandidate(const std::vector<std::vector<glm::vec3>>& paths,
                                                  const std::vector<glm::vec3>& goals) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < paths.size() && i < goals.size(); ++i) {
        const std::vector<glm::vec3>& path = paths[i];
        // A path can stop short of its goal, so its last point has to lie close to that goal to
        // count.
        if (path.empty() ||
            glm::distance(path.back(), goals[i]) >= IngameRule::DISTANCE_DELTA_ENEMY_AND_NEWPATH) {
            continue;
        }
        // Strictly fewer points only, so the goal listed first wins a tie.
        if (!chosen || path.size() < paths[*chosen].size()) {
            chosen = i;
        }
    }
    return chosen;
}

// Ends in one of three ways: Ready when the search could not run or failed, CanNotMove when no
// path reaches its goal, or MovingPath with a walk. Neither of the first two starts another search
// by itself; only WaitingForRecalculate does.
Engine::Sequence Enemy::CoSearchPath() {
    co_await Engine::NextFrame{};
    IngameScene* scene = _scene.Get();
    Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active();
    if (scene == nullptr || pathfinder == nullptr) {
        // No search can run, which the enemy takes as a failed one.
        Engine::LogWarning("Enemy {}: no path-finding instance to search with", _spawnIndex);
        SetState(State::Ready);
        SetNextAnimationTrigger(TRIGGER_IDLE);
        co_return;
    }
    // A local copy that lives across the wait, so the goals compared afterwards are the ones
    // searched for, in the same order.
    const std::vector<glm::vec3> goals = scene->GoalPositions();
    const Pathfinding::PathSearch search =
        pathfinder->StartMultiTargetSearch(GetNearlestNodePosition(), goals);
    co_await search;

    if (search.Error() || search.Paths().empty()) {
        SetState(State::Ready);
        SetNextAnimationTrigger(TRIGGER_IDLE);
        co_return;
    }
    const std::optional<std::size_t> chosen = ChooseCandidate(search.Paths(), goals);
    if (!chosen) {
        SetState(State::CanNotMove);
        SetNextAnimationTrigger(TRIGGER_IDLE);
        co_return;
    }
    // Set before the walk starts, so it cannot overwrite a state that the walk sets.
    SetState(State::MovingPath);
    const Engine::SequenceHandle walk = StartSequence(MoveAlongPath(search.Paths()[*chosen]));
    co_await walk;
}

void Enemy::Ride(TilePoint tilePoint) {
    // Neighbouring segments share a tile, so the same one comes up twice. Reporting it once keeps
    // each RideTile matched by a single CancelRideTile.
    if (std::find(_riddenTiles.begin(), _riddenTiles.end(), tilePoint) != _riddenTiles.end()) {
        return;
    }
    _riddenTiles.push_back(tilePoint);
    if (IngameScene* scene = _scene.Get()) {
        scene->RideTile(tilePoint);
    }
}

void Enemy::LeaveRiddenTilesBut(TilePoint kept) {
    IngameScene* scene = _scene.Get();
    // The predicate also does the reporting: each tile it drops is cancelled with the scene. If
    // the scene is gone, the list is still trimmed.
    std::erase_if(_riddenTiles, [scene, kept](TilePoint tilePoint) {
        if (tilePoint == kept) {
            return false;
        }
        if (scene != nullptr) {
            scene->CancelRideTile(tilePoint);
        }
        return true;
    });
}

bool Enemy::IsNextNodeGone() const {
    const IngameScene* scene = _scene.Get();
    const Tile* next =
        scene != nullptr ? scene->GetTile(IngameRule::CalcTilePoint(_nextNodePosition)) : nullptr;
    return next == nullptr || next->TileLifeState() != TileLifeState::FloatCompleted;
}

// Takes the points by value, so the walk keeps its own copy while suspended. The list must not be
// empty, because back() is read at the end; ChooseCandidate rejects empty paths. A single point
// skips the loop and goes straight to the final placing.
Engine::Sequence Enemy::MoveAlongPath(std::vector<glm::vec3> vectorPath) {
    SetNextAnimationTrigger(TRIGGER_WALK);
    for (std::size_t i = 0; i + 1 < vectorPath.size(); ++i) {
        const glm::vec3 p1 = vectorPath[i];
        const glm::vec3 p2 = vectorPath[i + 1];
        const TilePoint tilePoint1 = IngameRule::CalcTilePoint(p1);
        const TilePoint tilePoint2 = IngameRule::CalcTilePoint(p2);
        // Both ends are marked before moving. Along A, B, C the marks are A and B, then B, then B
        // and C, then C.
        Ride(tilePoint1);
        Ride(tilePoint2);
        _currNodePosition = p1;
        _nextNodePosition = p2;
        // Equal points give no direction to look in, so the rotation is kept.
        if (p2 != p1) {
            GetTransform().SetLocalRotation(Engine::Math::LookRotation(p2 - p1));
        }
        if (IngameScene* scene = _scene.Get()) {
            Tile* next = scene->GetTile(IngameRule::CalcTilePoint(_nextNodePosition));
            Pathfinding::DestinationSetter* setter = _destinationSetter.Get();
            if (next != nullptr && setter != nullptr &&
                next->TileLifeState() == TileLifeState::FloatCompleted) {
                setter->SetTarget(&next->Object());
            }
        }
        // The target set above does the moving; this loop only watches. At a distance of 0.3 it
        // waits another frame, at 0.2 the segment is done.
        while (glm::distance(GetTransform().LocalPosition(), _nextNodePosition) >=
               ARRIVAL_DISTANCE) {
            if (IsNextNodeGone()) {
                // Nothing is left to walk to, and no shot may come to make it re-plan: it falls
                // if its own floor went too, or else plans anew from the tile it came from.
                if (IsFallingStarted()) {
                    PlayLoseMotion();
                    co_return;
                }
                // The enemy goes back to planning from the start tile, so only the mark on the
                // lost tile is given up.
                LeaveRiddenTilesBut(tilePoint1);
                // The new search already takes the change into account; left set, the flag would
                // cut the next walk short after one segment.
                _tileChanged = false;
                SetState(State::WaitingForRecalculate);
                co_return;
            }
            co_await Engine::NextFrame{};
        }
        LeaveRiddenTilesBut(tilePoint2);
        // Checked after the last segment too, so a floor change during it leads to a new search
        // before the goal can be declared.
        if (_tileChanged) {
            // The point just reached is where the new search starts; its tile stays stepped.
            _tileChanged = false;
            SetState(State::WaitingForRecalculate);
            co_return;
        }
    }

    const glm::vec3 last = vectorPath.back();
    _currNodePosition = _nextNodePosition = last;
    const glm::vec3 world = GetTransform().Position();
    // Arrival leaves the enemy up to 0.25 away, so it is put exactly on the point in x and z, at
    // its own height.
    GetTransform().SetPosition({last.x, world.y, last.z});
    if (const IngameScene* scene = _scene.Get()) {
        for (const glm::vec3& goal : scene->GoalPositions()) {
            if (glm::distance(goal, last) < IngameRule::DISTANCE_DELTA_ENEMY_AND_GOAL) {
                SetState(State::Goal);
                SetNextAnimationTrigger(TRIGGER_IDLE);
                break;
            }
        }
    }
}

Engine::Sequence Enemy::CoPlayLoseMotion() {
    co_await Engine::NextFrame{};
    // The win sequence freezes time while its camera moves; the fall waits for it.
    while (GetRuntime().GetTime().TimeScale() <= 0.0f) {
        co_await Engine::NextFrame{};
    }
    GetTransform().SetLocalRotation(Engine::Math::Euler(FACING_CAMERA_EULER));
    SetNextAnimationTrigger(TRIGGER_LOSE);
    // Both start afresh on each call, so a fall begun during another runs its full time again from
    // the current position.
    float fallTimer = FALL_TIME;
    float fallSpeed = FALL_START_SPEED;
    for (;;) {
        const float dt = GetRuntime().GetTime().DeltaTime();
        fallTimer = std::max(fallTimer - dt, 0.0f);
        Engine::Transform& transform = GetTransform();
        // The half turn about the y axis leaves the vertical direction alone, so the negative
        // speed moves the enemy down: with dt = 0.02 the first step is 0.04.
        transform.SetLocalPosition(transform.LocalPosition() +
                                   transform.LocalRotation() *
                                       glm::vec3(0.0f, dt * fallSpeed, 0.0f));
        // Depends on the number of frames: after 60 of them the speed has gone from -2 to -5,
        // however long they took.
        fallSpeed += FALL_ACCEL;
        // Waiting before the timer check lets the last position stand for a frame before
        // FallingFinished is reported.
        co_await Engine::NextFrame{};
        if (fallTimer <= 0.0f) {
            break;
        }
    }
    SetState(State::FallingFinished);
    co_await Engine::NextFrame{};
}

}  // namespace Project
