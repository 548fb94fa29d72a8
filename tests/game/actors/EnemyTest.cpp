/*
 * Runs enemies through an opened match one frame at a time and checks how they plan, walk,
 * re-plan, stop, win and fall. Most cases spawn an enemy on a chosen cell, step until it reaches a
 * state, change the floor or give it a command, then compare its state, its two segment nodes, the
 * tiles' stepped marks and the animator. The order of states is read back from the recorded trace
 * events, which catches states that come and go within a single frame. Work on the graph or the
 * tiles is mostly queued on the pathfinder, so it takes effect in a flush or a later step, not at
 * the call. The candidate choice alone is tested without a scene.
 */
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MathUtil.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/render/Animator.h"
#include "game/actors/Enemy.h"
#include "game/actors/EnemyAccess.h"
#include "game/actors/Tile.h"
#include "game/authoring/EnemyTemplate.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/Pathfinder.h"

using Project::Enemy;
using Project::EnemyAccess;
using Project::IngameRule;
using Project::TilePoint;
using State = Project::Enemy::State;

namespace {

// A walked segment ends once the enemy is this close to its end.
constexpr float ARRIVAL_DISTANCE = 0.25f;
// The fall: downward at 2 units a second, 0.05 faster every frame.
constexpr float FALL_START_SPEED = -2.0f;
// Added once per frame and not scaled by the frame time, so frame n, counted from 0, falls at -2 -
// 0.05n: -2.0 in the first frame and -2.35 in the eighth. Both constants are negative because down
// is negative y.
constexpr float FALL_ACCEL = -0.05f;

// Kept by hand beside the enum. The floor test loops over this list, so a new state that is not
// added here goes unchecked without any failure.
constexpr State ALL_STATES[] = {
    State::NotInitialized,
    State::Ready,
    State::SearchingPath,
    State::MovingPath,
    State::WaitingForRecalculate,
    State::Goal,
    State::CanNotMove,
    State::WinMotion,
    State::Falling,
    State::FallingFinished,
};

// The expected answer for the floor test, written out apart from the enemy's own rule. The five
// states left out are NotInitialized, Goal, WinMotion, Falling and FallingFinished; in those the
// enemy must not report the start of a fall even with no floor below it.
bool IsStandingOrWalking(State state) {
    return state == State::Ready || state == State::SearchingPath || state == State::MovingPath ||
           state == State::WaitingForRecalculate || state == State::CanNotMove;
}

glm::vec3 Centre(TilePoint cell) {
    return IngameRule::CalcTilePosition(cell);
}

// The half turn the enemy makes to face the camera.
bool FacesCamera(const Enemy& enemy) {
    // A quaternion and its negative are the same rotation, so the dot product is taken without its
    // sign. It equals the cosine of half the angle between the two rotations; 0.9999 therefore
    // allows about 1.6 degrees of difference.
    const glm::quat turned = Engine::Math::Euler(0.0f, 180.0f, 0.0f);
    return std::abs(glm::dot(enemy.GetTransform().LocalRotation(), turned)) > 0.9999f;
}

// Stage 1 (Pattern_17x17_Easy3) in its home view: the board is built and no enemy of the
// scene's own walks yet, so each test places its own and nothing else steps on the floor.
class EnemyTest : public Testing::MatchTest {
protected:
    // Trace events are filtered by this index. The five enemies that play starts with are looked
    // up under 0 to 4, so 7 keeps a test's own enemy apart from them. Two enemies from Spawn share
    // it, and their events would be read as one list.
    static constexpr int SPAWN_INDEX = 7;

    // A fresh match for each test, which may then sink tiles or block nodes freely.
    void SetUp() override { OpenMatch(1); }

    // Places an enemy at the cell's centre plus `offset`; the cell is passed on separately, so the
    // offset shifts the body and not the nodes it plans from. A failure is recorded with EXPECT
    // because ASSERT cannot be used in a function that returns a value, and the result is then
    // nullptr.
    Enemy* Spawn(TilePoint cell, const glm::vec3& offset = glm::vec3(0.0f)) {
        Engine::SceneObject* object =
            Rt().GetResources().Instantiate(Project::ENEMY_TEMPLATE_PATH, Scene().Ground());
        Enemy* enemy = object != nullptr ? object->GetComponent<Enemy>() : nullptr;
        EXPECT_NE(enemy, nullptr);
        if (enemy != nullptr) {
            // Set before Initialize, which already records "Ready" and "SearchingPath"; those two
            // events have to carry this index for StatesOf to find them.
            enemy->SetSpawnIndex(SPAWN_INDEX);
            enemy->Initialize(&Scene(), Centre(cell) + offset, cell);
        }
        return enemy;
    }
    // An enemy that stands still where it was placed, in CanNotMove, no sequence running.
    Enemy* SpawnStopped(TilePoint cell) {
        // The stop comes before any frame is stepped, so the search that Initialize began brings
        // no walk. The trace of such an enemy starts with Ready, SearchingPath, CanNotMove.
        Enemy* enemy = Spawn(cell);
        enemy->StopAI();
        return enemy;
    }
    // The state is looked at between frames, so one that is entered and left within a single frame
    // is missed. Wait with StepWhileState in such a case and read the trace. Callers pass about 5
    // frames for a search and 120 for a segment, so that a stuck enemy fails soon.
    bool StepUntilState(const Enemy& enemy, State state, int maxFrames = 600) {
        return StepUntil([&enemy, state] { return enemy.CurrentState() == state; }, maxFrames);
    }
    // Ends on whatever state follows, so callers check which one it was.
    bool StepWhileState(const Enemy& enemy, State state, int maxFrames = 600) {
        return StepUntil([&enemy, state] { return enemy.CurrentState() != state; }, maxFrames);
    }
    // The states an enemy's trace events name, in order.
    std::vector<std::string> StatesOf(int index) const {
        // Collects everything recorded so far for this index, so an exact comparison also proves
        // that no extra state slipped in between two checks.
        std::vector<std::string> states;
        for (const auto& event : events) {
            if (event["event"] == "enemy" && event["index"] == index) {
                states.push_back(event["state"].get<std::string>());
            }
        }
        return states;
    }
    // Gives the frame of the first matching event, or -1 when there is none. Two missing states
    // would compare equal as -1, so check with StatesOf first that both were recorded.
    long long FrameOfState(int index, const std::string& state) const {
        for (const auto& event : events) {
            if (event["event"] == "enemy" && event["index"] == index && event["state"] == state) {
                return event["frame"].get<long long>();
            }
        }
        return -1;
    }
    // A position with no tile under it reads as not stepped, so a false result alone does not
    // prove that a tile is there.
    bool IsStepped(const glm::vec3& position) {
        const Project::Tile* tile = Scene().GetTile(IngameRule::CalcTilePoint(position));
        return tile != nullptr && tile->IsStepped();
    }
    // Puts a stopped enemy on a segment at `t` of the way from `curr` to `next`.
    static void PlaceOnSegment(Enemy& enemy, const glm::vec3& curr, const glm::vec3& next,
                               float t) {
        // Nodes and body are set together because the enemy judges its floor by which node it is
        // nearer to. With t = 0.6 on a segment of length 1 it stands 0.6 from `curr` and 0.4 from
        // `next`, so `next` counts. The enemy has to be stopped, or its agent would go on moving
        // it.
        EnemyAccess::SetNodes(enemy, curr, next);
        enemy.GetTransform().SetLocalPosition(curr + (next - curr) * t);
    }
};

}  // namespace

// The candidate choice on its own: lists and goals written out, no search involved.
TEST(EnemyCandidateTest, TheShortestPathThatEndsAtItsOwnGoalIsChosen) {
    // Filler points, well away from the three goals, so that a path counts as arriving by its last
    // point and not by chance.
    const glm::vec3 a{5.0f, 0.0f, 5.0f};
    const glm::vec3 b{5.0f, 0.0f, 4.0f};
    const glm::vec3 c{5.0f, 0.0f, 3.0f};
    const glm::vec3 g0{0.0f, 0.0f, 0.0f};
    const glm::vec3 g1{1.0f, 0.0f, 0.0f};
    const glm::vec3 g2{2.0f, 0.0f, 0.0f};
    // The largest float below 0.1f. Together with the case at exactly 0.1f it pins the limit as
    // strict: below 0.1 is accepted, 0.1 itself is not.
    const float justUnder = std::nextafter(0.1f, 0.0f);
    // `paths[i]` is the path searched for `goals[i]`; `expected` is the index of the chosen pair,
    // or nullopt when no path qualifies.
    struct Case {
        const char* what;
        std::vector<std::vector<glm::vec3>> paths;
        std::vector<glm::vec3> goals;
        std::optional<std::size_t> expected;
    };
    // In most rows the wrong rule would pick another index. For equal counts the lists hold 4, 3
    // and 3 points: index 1 wins and the later 3 does not replace it. For the point exactly 0.1
    // away, the first list has 2 points against 4 and would win if it were accepted, so an answer
    // of 1 shows that it was turned down.
    const Case cases[] = {
        {"fewer points win, listed later", {{a, b, c, g0}, {a, g1}}, {g0, g1}, 1},
        {"equal counts go to the goal listed first",
         {{a, b, c, g0}, {a, b, g1}, {a, c, g2}},
         {g0, g1, g2},
         1},
        {"a single point on its goal", {{a, b, g0}, {g1}}, {g0, g1}, 1},
        {"a last point exactly 0.1 away is no candidate",
         {{a, {0.1f, 0.0f, 0.0f}}, {a, b, c, g1}},
         {g0, g1},
         1},
        {"0.1 away along z is no candidate either",
         {{a, {0.0f, 0.0f, 0.1f}}, {a, b, c, g1}},
         {g0, g1},
         1},
        {"a last point just under 0.1 away is",
         {{a, {justUnder, 0.0f, 0.0f}}, {a, b, c, g1}},
         {g0, g1},
         0},
        {"a path that ends at another goal does not count for its own",
         {{a, g1}, {a, b, g1}},
         {g0, g1},
         1},
        {"an empty list never counts", {{}, {a, b, c, g1}}, {g0, g1}, 1},
        {"a goal without a list never counts", {{a, b}}, {g0, g1}, std::nullopt},
        {"no list ends at its goal", {{a, b}, {a, c}}, {g0, g1}, std::nullopt},
        {"no lists at all", {}, {g0, g1}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnemyAccess::ChooseCandidate(c.paths, c.goals), c.expected) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// The template and the start

TEST_F(EnemyTest, TheTemplateAnswersItsFourTriggersWithFourDifferentClips) {
    // Instantiated directly and not through Spawn: without Initialize the enemy must still be in
    // NotInitialized.
    Engine::SceneObject* object =
        Rt().GetResources().Instantiate(Project::ENEMY_TEMPLATE_PATH, Scene().Ground());
    ASSERT_NE(object, nullptr);
    const Enemy* enemy = object->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->CurrentState(), State::NotInitialized);
    // The agent and its destination sit on the enemy's own object, which is what they move.
    EXPECT_EQ(EnemyAccess::GetPathFollower(*enemy),
              object->GetComponent<Pathfinding::PathFollower>());
    EXPECT_EQ(EnemyAccess::GetDestinationSetter(*enemy),
              object->GetComponent<Pathfinding::DestinationSetter>());
    // The comparisons above would also hold if both sides were null, so the pointers are checked
    // on their own.
    ASSERT_NE(EnemyAccess::GetPathFollower(*enemy), nullptr);
    ASSERT_NE(EnemyAccess::GetDestinationSetter(*enemy), nullptr);

    Engine::Animator* animator = EnemyAccess::GetAnimator(*enemy);
    ASSERT_NE(animator, nullptr);
    std::set<const Engine::AnimationClip*> clips;
    // One animator takes the four triggers in turn, so each must have a transition that can be
    // taken from the state the one before it led to.
    for (const char* trigger :
         {Enemy::TRIGGER_WALK, Enemy::TRIGGER_IDLE, Enemy::TRIGGER_WIN, Enemy::TRIGGER_LOSE}) {
        animator->SetTrigger(trigger);
        animator->Advance(0.01f);
        // A transition that fires uses up its trigger. One that is still set after the advance
        // found no transition to take.
        EXPECT_FALSE(animator->IsTriggerSet(trigger)) << trigger << " has no transition";
        EXPECT_NE(animator->CurrentClip(), nullptr) << trigger;
        clips.insert(animator->CurrentClip());
    }
    // The set drops duplicates, so a size of 4 means that no two triggers share a clip.
    EXPECT_EQ(clips.size(), 4u);
    // Other tests compare against these words as plain strings, so a changed constant shows up
    // here by name.
    EXPECT_EQ(std::string(Enemy::TRIGGER_WALK), "ButtonPress");
    EXPECT_EQ(std::string(Enemy::TRIGGER_IDLE), "Idle");
    EXPECT_EQ(std::string(Enemy::TRIGGER_WIN), "Win");
    EXPECT_EQ(std::string(Enemy::TRIGGER_LOSE), "Lose");
}

// No frame is stepped in this test: what it checks is the work of Initialize itself, the start of
// the search included. The body keeps its offset of 0.25 while both nodes sit on the cell's
// centre.
TEST_F(EnemyTest, InitializeStandsWhereToldOnItsCellAndStartsSearchingAtOnce) {
    const glm::vec3 offset{0.25f, 0.0f, 0.0f};
    Enemy* enemy = Spawn({12, 9}, offset);
    EXPECT_EQ(enemy->CurrentState(), State::SearchingPath);
    EXPECT_EQ(StatesOf(SPAWN_INDEX), (std::vector<std::string>{"Ready", "SearchingPath"}));
    EXPECT_EQ(enemy->GetTransform().LocalPosition(), Centre({12, 9}) + offset);
    EXPECT_EQ(enemy->CurrNodePosition(), Centre({12, 9}));
    EXPECT_EQ(enemy->NextNodePosition(), Centre({12, 9}));
    // The speed after Initialize. Tests that need a slower walker set maxSpeed after Spawn for
    // that reason; a value set earlier could be replaced.
    EXPECT_EQ(EnemyAccess::GetPathFollower(*enemy)->maxSpeed, 2.5f);
}

// ---------------------------------------------------------------------------------------------
// Planning

TEST_F(EnemyTest, StartingOnAGoalCellIsAGoalAtOnceSnappedToItsCentre) {
    const TilePoint goal{8, 2};
    Enemy* enemy = Spawn(goal, {0.15f, 0.0f, -0.1f});
    // Waits for the search to end, not for MovingPath: that state is over before the frame is, and
    // a wait for it would run out.
    ASSERT_TRUE(StepWhileState(*enemy, State::SearchingPath, 5));

    EXPECT_EQ(enemy->CurrentState(), State::Goal);
    EXPECT_TRUE(enemy->IsGoal());
    EXPECT_EQ(StatesOf(SPAWN_INDEX),
              (std::vector<std::string>{"Ready", "SearchingPath", "MovingPath", "Goal"}));
    // No segment walked: the walk that started is over in the same frame.
    EXPECT_EQ(FrameOfState(SPAWN_INDEX, "MovingPath"), FrameOfState(SPAWN_INDEX, "Goal"));
    // Compared exactly, without a tolerance, because the enemy is snapped to the centre. The spawn
    // offset of 0.15 and -0.1 must be gone completely.
    const glm::vec3 position = enemy->GetTransform().Position();
    EXPECT_EQ(position.x, Centre(goal).x);
    EXPECT_EQ(position.z, Centre(goal).z);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(enemy->CurrNodePosition(), Centre(goal));
    EXPECT_EQ(enemy->NextNodePosition(), Centre(goal));
    // With no segment walked, no mark was left on the tile. A goal that is walked to does keep its
    // mark, as the next test shows.
    EXPECT_FALSE(TileAt(goal.x, goal.y)->IsStepped());

    // The walk asked for its walking clip and the goal for idling within one frame: only
    // idling reaches the animator.
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Idle"));
    // A trigger waits on the enemy and is handed to the animator in the next frame, after which
    // the waiting slot is empty.
    Step();
    const Engine::Animator* animator = EnemyAccess::GetAnimator(*enemy);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("ButtonPress"));
    EXPECT_FALSE(enemy->NextAnimationTrigger().has_value());
}

TEST_F(EnemyTest, OfThreeGoalsOneStepAwayTheOneListedFirstIsWalkedTo) {
    // Cell (10, 3) touches the goals (9, 2), (10, 2) and (11, 2): three paths of two points.
    const TilePoint start{10, 3};
    const TilePoint firstGoal{9, 2};
    Enemy* enemy = Spawn(start);
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    // From here on the nodes describe the segment being walked: the current one is where it began,
    // the next one where it leads.
    EXPECT_EQ(enemy->CurrNodePosition(), Centre(start));
    EXPECT_EQ(enemy->NextNodePosition(), Centre(firstGoal));
    // A walker marks both ends of its segment, so neither the tile it leaves nor the one it heads
    // for looks free while it is between them.
    EXPECT_TRUE(TileAt(start.x, start.y)->IsStepped());
    EXPECT_TRUE(TileAt(firstGoal.x, firstGoal.y)->IsStepped());
    // The agent is sent to the tile's object, not to a bare position.
    EXPECT_EQ(EnemyAccess::GetDestinationSetter(*enemy)->Target(),
              &TileAt(firstGoal.x, firstGoal.y)->Object());
    Step();
    EXPECT_EQ(EnemyAccess::GetAnimator(*enemy)->CurrentStateName(), "Walk");

    // The agent keeps walking after the snap, so the frame that ends the walk runs frozen.
    const glm::vec3 goalCentre = Centre(firstGoal);
    ASSERT_TRUE(StepUntil(
        [&] {
            return glm::distance(enemy->GetTransform().LocalPosition(), goalCentre) <
                   ARRIVAL_DISTANCE;
        },
        120));
    // Already within the arrival distance yet still walking: the enemy tests its distance before
    // the agent moves it, so the arrival is noticed one frame later.
    EXPECT_EQ(enemy->CurrentState(), State::MovingPath);
    // Shows that the body is not at the centre yet, so the exact match further down can come only
    // from the snap.
    EXPECT_NE(enemy->GetTransform().LocalPosition(), goalCentre);
    // With no time passing, the agent cannot move the body after the snap, and the position can be
    // compared exactly.
    Rt().GetTime().SetTimeScale(0.0f);
    Step();
    ASSERT_EQ(enemy->CurrentState(), State::Goal);
    EXPECT_EQ(StatesOf(SPAWN_INDEX),
              (std::vector<std::string>{"Ready", "SearchingPath", "MovingPath", "Goal"}));
    const glm::vec3 position = enemy->GetTransform().Position();
    EXPECT_EQ(position.x, goalCentre.x);
    EXPECT_EQ(position.z, goalCentre.z);
    EXPECT_EQ(enemy->CurrNodePosition(), goalCentre);
    EXPECT_EQ(enemy->NextNodePosition(), goalCentre);
    // The cell left behind is free again; the goal it stands on keeps its mark.
    EXPECT_FALSE(TileAt(start.x, start.y)->IsStepped());
    EXPECT_TRUE(TileAt(firstGoal.x, firstGoal.y)->IsStepped());
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Idle"));
}

TEST_F(EnemyTest, WithEveryGoalCutOffTheEnemyCanNotMoveAndStaysSoAfterAFloorChange) {
    Pathfinding::Pathfinder& pathfinder = Pathfinder();
    const std::vector<glm::vec3> goals = Scene().GoalPositions();
    // Guards the loop below: with an empty or shorter list some goal would stay reachable and the
    // test would prove nothing.
    ASSERT_EQ(goals.size(), 10u);
    pathfinder.AddWorkItem([&pathfinder, &goals] {
        Pathfinding::HexGridGraph& graph = pathfinder.Graph();
        for (const glm::vec3& goal : goals) {
            graph.SetWalkable(graph.NearestNode(goal), false);
        }
    });
    // The goals have to be blocked before the enemy is spawned, because Initialize starts its
    // search at once.
    pathfinder.Flush();

    Enemy* enemy = Spawn({12, 9});
    ASSERT_TRUE(StepWhileState(*enemy, State::SearchingPath, 5));
    EXPECT_EQ(enemy->CurrentState(), State::CanNotMove);
    EXPECT_FALSE(enemy->CanMove());
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Idle"));
    EXPECT_FALSE(TileAt(12, 9)->IsStepped());

    // The enemy is told of a change and given 30 frames. A trace that still ends in its first
    // CanNotMove shows that no new search was begun.
    enemy->NotifyTileChanged();
    Step(30);
    EXPECT_EQ(StatesOf(SPAWN_INDEX),
              (std::vector<std::string>{"Ready", "SearchingPath", "CanNotMove"}));
    EXPECT_FALSE(enemy->NextAnimationTrigger().has_value());
}

TEST_F(EnemyTest, ASearchThatCanNotStartLeavesTheEnemyReadyAndIdle) {
    // Water in the hole of the board: the search has no walkable node to start from.
    Enemy* enemy = Spawn({11, 13});
    ASSERT_FALSE(Pathfinder().Graph().IsWalkableAt(11, 13));
    ASSERT_TRUE(StepWhileState(*enemy, State::SearchingPath, 5));
    // Two kinds of failure end differently: a search that cannot start returns the enemy to Ready,
    // where CanMove is still true, while a search that finds no way to a goal ends in CanNotMove,
    // as in the test before.
    EXPECT_EQ(enemy->CurrentState(), State::Ready);
    EXPECT_TRUE(enemy->CanMove());
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Idle"));

    // Nothing moves it on: not a floor change, not time.
    enemy->NotifyTileChanged();
    Step(30);
    EXPECT_EQ(enemy->CurrentState(), State::Ready);
    EXPECT_EQ(StatesOf(SPAWN_INDEX), (std::vector<std::string>{"Ready", "SearchingPath", "Ready"}));
}

// ---------------------------------------------------------------------------------------------
// The floor under the enemy

TEST_F(EnemyTest, IsFallingStartedAsksOnlyStandingOrWalkingEnemiesAboutTheirFloor) {
    // One stopped enemy serves for all combinations. No frame is stepped after this point, so
    // neither the forced states nor the sinking tiles move on by themselves.
    Enemy* enemy = SpawnStopped({12, 9});
    TileAt(12, 10)->PlaySink(false);
    TileAt(13, 9)->ForceSink();
    TileAt(11, 9)->PlayFloating();
    struct Floor {
        const char* what;
        TilePoint cell;
        bool gone;
    };
    // Six floors against ten states make 60 checks. Five floors are gone and five states ask about
    // the floor, so 25 of the answers must be true. A cell without a tile counts as gone, just
    // like a sunk one.
    const Floor floors[] = {
        {"a standing tile", {12, 8}, false},   {"a sinking tile", {12, 10}, true},
        {"a sunk tile", {13, 9}, true},        {"a tile floating back", {11, 9}, true},
        {"water in the hole", {11, 13}, true}, {"off the board", {30, 9}, true},
    };
    for (const Floor& floor : floors) {
        // Both nodes are the same cell, so the nearest node is that cell and no half-way rule
        // comes into play.
        PlaceOnSegment(*enemy, Centre(floor.cell), Centre(floor.cell), 0.0f);
        for (const State state : ALL_STATES) {
            EnemyAccess::SetState(*enemy, state);
            EXPECT_EQ(enemy->IsFallingStarted(), floor.gone && IsStandingOrWalking(state))
                << floor.what << ", " << Enemy::StateName(state);
            // Only a stopped enemy counts as unable to move; a falling one can.
            EXPECT_EQ(enemy->CanMove(), state != State::CanNotMove) << Enemy::StateName(state);
        }
    }
}

TEST_F(EnemyTest, AnEnemyHalfWayAlongASegmentIsJudgedOnTheTileItCameFrom) {
    Enemy* enemy = SpawnStopped({12, 9});
    // Two cells of one column, exactly 1 apart along z, so the half-way point is exact.
    const glm::vec3 sunk = Centre({10, 8});
    const glm::vec3 standing = Centre({10, 9});
    TileAt(10, 8)->PlaySink(false);
    // `expected` is whether a fall should start with the enemy at `t` on the segment from `curr`
    // to `next`.
    struct Case {
        const char* what;
        glm::vec3 curr;
        glm::vec3 next;
        float t;
        bool expected;
    };
    // At t = 0.5 both nodes are 0.5 away and the tie goes to `curr`; at 0.6 the distances are 0.6
    // and 0.4 and `next` decides. Each distance is tried in both directions, so the answer has to
    // follow the tile and not the order of the nodes.
    const Case cases[] = {
        {"half-way from the sunk tile", sunk, standing, 0.5f, true},
        {"half-way onto the sunk tile", standing, sunk, 0.5f, false},
        {"past half-way onto the sunk tile", standing, sunk, 0.6f, true},
        {"past half-way off the sunk tile", sunk, standing, 0.6f, false},
    };
    for (const Case& c : cases) {
        PlaceOnSegment(*enemy, c.curr, c.next, c.t);
        EXPECT_EQ(EnemyAccess::NearestNode(*enemy), c.t == 0.5f ? c.curr : c.next) << c.what;
        EXPECT_EQ(enemy->IsFallingStarted(), c.expected) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Re-planning after a floor change

TEST_F(EnemyTest, AFloorChangeMidSegmentRePlansFromItsEndOnceItIsWalked) {
    Enemy* enemy = Spawn({12, 9});
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    const glm::vec3 p1 = enemy->CurrNodePosition();
    const glm::vec3 p2 = enemy->NextNodePosition();
    // Leaves more than twice the arrival distance, so the change really comes in the middle of the
    // segment.
    ASSERT_GT(glm::distance(enemy->GetTransform().LocalPosition(), p2), 0.5f);
    enemy->NotifyTileChanged();

    // The arrival test of a frame sees where the agent left the enemy in the frame before.
    glm::vec3 before = enemy->GetTransform().LocalPosition();
    // Holds the position one frame further back than `before`. When the loop ends, `before` is
    // what the arrival test of the last frame saw and `twoBefore` what the one ahead of it saw.
    // The first must be under 0.25 and the second not, which shows that the enemy turned to
    // re-planning in the first frame it could.
    glm::vec3 twoBefore = before;
    int frames = 0;
    while (enemy->CurrentState() == State::MovingPath && frames < 120) {
        EXPECT_EQ(enemy->CurrNodePosition(), p1);
        EXPECT_EQ(enemy->NextNodePosition(), p2);
        // The change is remembered until the segment ends; acting on it earlier would leave the
        // enemy planning from between two cells.
        EXPECT_TRUE(enemy->IsTileChanged());
        twoBefore = before;
        before = enemy->GetTransform().LocalPosition();
        Step();
        ++frames;
    }
    ASSERT_EQ(enemy->CurrentState(), State::WaitingForRecalculate);
    EXPECT_GT(frames, 5);
    EXPECT_LT(glm::distance(before, p2), ARRIVAL_DISTANCE);
    EXPECT_GE(glm::distance(twoBefore, p2), ARRIVAL_DISTANCE);
    // While it waits, the finished segment's nodes stay as they were, but the marks have moved on:
    // the start is let go and the end, where the enemy now stands, is kept.
    EXPECT_EQ(enemy->CurrNodePosition(), p1);
    EXPECT_EQ(enemy->NextNodePosition(), p2);
    EXPECT_FALSE(enemy->IsTileChanged());
    EXPECT_FALSE(IsStepped(p1));
    EXPECT_TRUE(IsStepped(p2));

    // Waiting takes one frame, then the search begins. It starts from the nearest node, which is
    // now the end of the walked segment, so the new path continues without a step back.
    Step();
    EXPECT_EQ(enemy->CurrentState(), State::SearchingPath);
    EXPECT_EQ(EnemyAccess::NearestNode(*enemy), p2);
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    EXPECT_EQ(enemy->CurrNodePosition(), p2);

    // One change, one re-plan: the next segment ends without another.
    const glm::vec3 p3 = enemy->NextNodePosition();
    // A changed current node marks the end of a segment. Still being in MovingPath then shows that
    // the enemy went straight on to the next one.
    ASSERT_TRUE(StepUntil([&] { return enemy->CurrNodePosition() != p2; }, 120));
    EXPECT_EQ(enemy->CurrentState(), State::MovingPath);
    EXPECT_EQ(enemy->CurrNodePosition(), p3);
    EXPECT_EQ(StatesOf(SPAWN_INDEX),
              (std::vector<std::string>{"Ready", "SearchingPath", "MovingPath",
                                        "WaitingForRecalculate", "SearchingPath", "MovingPath"}));
}

TEST_F(EnemyTest, AShotMidSegmentRePlansEveryWalkerOnlyAtTheEndOfItsSegment) {
    StartPlay();
    ASSERT_EQ(Scene().EnemyCount(), 5u);
    Enemy* first = Scene().GetEnemy(0);
    ASSERT_TRUE(StepUntilState(*first, State::MovingPath, 5));
    // `next` is the segment end held when the shot was fired, `before` the position ahead of the
    // latest step, and `arrived` ends the checks for a walker once it has left MovingPath.
    struct Walker {
        Enemy* enemy;
        glm::vec3 next;
        glm::vec3 before;
        bool arrived;
    };
    std::vector<Walker> walkers;
    // All five have to be walking before the shot, or their segment ends would not be known yet.
    for (std::size_t i = 0; i < 5; ++i) {
        Enemy* enemy = Scene().GetEnemy(i);
        ASSERT_EQ(enemy->CurrentState(), State::MovingPath) << i;
        walkers.push_back({enemy, enemy->NextNodePosition(), {}, false});
    }

    // Far from their way down the left side.
    TapTile({16, 8});
    ASSERT_EQ(CountShots(), 1);
    for (const Walker& walker : walkers) {
        EXPECT_TRUE(walker.enemy->IsTileChanged());
        EXPECT_EQ(walker.enemy->CurrentState(), State::MovingPath);
    }
    // Runs the full 120 frames even when all walkers have arrived, so the traces compared
    // afterwards also cover the new search and show that no second one followed.
    for (int frame = 0; frame < 120; ++frame) {
        for (Walker& walker : walkers) {
            walker.before = walker.enemy->GetTransform().LocalPosition();
        }
        Step();
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            Walker& walker = walkers[i];
            if (walker.arrived) {
                continue;
            }
            // Still on the segment: the shot must not have changed where the walker is heading.
            if (walker.enemy->CurrentState() == State::MovingPath) {
                EXPECT_EQ(walker.enemy->NextNodePosition(), walker.next) << i;
                continue;
            }
            walker.arrived = true;
            EXPECT_EQ(walker.enemy->CurrentState(), State::WaitingForRecalculate) << i;
            EXPECT_EQ(walker.enemy->NextNodePosition(), walker.next) << i;
            EXPECT_LT(glm::distance(walker.before, walker.next), ARRIVAL_DISTANCE) << i;
        }
    }
    // Without the check on `arrived`, a walker that never left its segment would pass the loop
    // with no arrival tested.
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_TRUE(walkers[i].arrived) << i;
        const std::vector<std::string> states = StatesOf(static_cast<int>(i));
        EXPECT_EQ(states, (std::vector<std::string>{"Ready", "SearchingPath", "MovingPath",
                                                    "WaitingForRecalculate", "SearchingPath",
                                                    "MovingPath"}))
            << i;
    }
}

TEST_F(EnemyTest, AShotDuringTheSearchRePlansAfterTheFirstSegment) {
    StartPlay();
    Enemy* enemy = Scene().GetEnemy(0);
    ASSERT_EQ(enemy->CurrentState(), State::SearchingPath);
    // Requested directly, so that the one step below carries out the shot while the search is
    // still running.
    Project::IngameSceneAccess::RequestShot(Scene(), {16, 8});
    Step();
    ASSERT_EQ(CountShots(), 1);
    ASSERT_EQ(enemy->CurrentState(), State::SearchingPath);
    EXPECT_TRUE(enemy->IsTileChanged());

    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    // The walk keeps the change it was started with.
    EXPECT_TRUE(enemy->IsTileChanged());
    const glm::vec3 p1 = enemy->CurrNodePosition();
    const glm::vec3 p2 = enemy->NextNodePosition();
    EXPECT_EQ(p1, Centre({8, 18}));

    // The path was asked for before the floor changed, so its first segment is walked to the end
    // and then the enemy plans again from there.
    ASSERT_TRUE(StepWhileState(*enemy, State::MovingPath, 120));
    EXPECT_EQ(enemy->CurrentState(), State::WaitingForRecalculate);
    EXPECT_EQ(enemy->CurrNodePosition(), p1);
    EXPECT_EQ(enemy->NextNodePosition(), p2);
    Step();
    EXPECT_EQ(enemy->CurrentState(), State::SearchingPath);
    EXPECT_EQ(EnemyAccess::NearestNode(*enemy), p2);
}

// ---------------------------------------------------------------------------------------------
// Two enemies on one route, and a segment whose end is gone

TEST_F(EnemyTest, TheTileTheEnemyBehindWalksToStaysSteppedAfterTheOneInFrontHasLeftIt) {
    const TilePoint start{12, 9};
    Enemy* front = Spawn(start);
    ASSERT_TRUE(StepUntilState(*front, State::MovingPath, 5));
    const glm::vec3 shared = front->NextNodePosition();
    // The front enemy has now walked its first segment and stands on the shared tile; its next
    // node is the one beyond.
    ASSERT_TRUE(StepUntil([&] { return front->CurrNodePosition() == shared; }, 120));
    const glm::vec3 beyond = front->NextNodePosition();

    // The one behind sets out on the same route, slower, so the one in front leaves the shared
    // tile while the one behind is still short of half-way to it.
    Enemy* behind = Spawn(start);
    // Set after Spawn, since Initialize leaves the speed at 2.5. At 1.0 the enemy behind needs two
    // and a half times as long for the same segment.
    EnemyAccess::GetPathFollower(*behind)->maxSpeed = 1.0f;
    ASSERT_TRUE(StepUntilState(*behind, State::MovingPath, 5));
    ASSERT_EQ(behind->NextNodePosition(), shared);
    ASSERT_TRUE(StepUntil([&] { return front->CurrNodePosition() == beyond; }, 120));
    ASSERT_EQ(behind->CurrentState(), State::MovingPath);
    ASSERT_EQ(behind->NextNodePosition(), shared);
    // Confirms the setup: the enemy behind is still nearer to its start, so it holds the shared
    // tile as its target and not by standing on it.
    ASSERT_EQ(EnemyAccess::NearestNode(*behind), Centre(start));
    const TilePoint sharedCell = IngameRule::CalcTilePoint(shared);
    // The front enemy has given up its own mark here. The tile stays stepped through the mark of
    // the one behind, so letting go must take back one walker's mark and not clear the tile.
    EXPECT_TRUE(IsStepped(shared));

    // So a shot at it spends its bullet and leaves the tile standing. (The shot's own work runs
    // straight from a work item: these enemies walk outside play, where taps are dropped.)
    Pathfinder().AddWorkItem(
        [this, sharedCell] { Project::IngameSceneAccess::RemoveTileByShot(Scene(), sharedCell); });
    Step();
    EXPECT_EQ(CountShots(), 1);
    EXPECT_EQ(TileAt(sharedCell.x, sharedCell.y)->TileLifeState(),
              Project::TileLifeState::FloatCompleted);
    // And the one behind gets there and walks on; once both are past it, it is free again.
    EXPECT_TRUE(StepUntil(
        [&] {
            return behind->CurrNodePosition() == shared &&
                   behind->CurrentState() == State::MovingPath;
        },
        180));
    EXPECT_TRUE(IsStepped(shared));
    // The last walker has left the shared tile, and with it goes the last mark.
    EXPECT_TRUE(StepUntil([&] { return behind->CurrNodePosition() == beyond; }, 180));
    EXPECT_FALSE(IsStepped(shared));
}

TEST_F(EnemyTest, ATileLeftBehindIsLetGoOnceAndNeverAgainOnTheWayToTheGoal) {
    const TilePoint start{12, 9};
    Enemy* enemy = Spawn(start);
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    const glm::vec3 first = enemy->NextNodePosition();
    ASSERT_TRUE(StepUntil([&] { return enemy->CurrNodePosition() == first; }, 120));
    // The start cell must be free before the test puts its own mark there; otherwise a mark left
    // by the enemy could hide a wrong release.
    ASSERT_FALSE(TileAt(start.x, start.y)->IsStepped());

    // Someone else stands on the start cell now. However many segments the enemy walks after
    // leaving it, that mark is the other one's and stays.
    TileAt(start.x, start.y)->Step();
    int segments = 0;
    glm::vec3 from = enemy->CurrNodePosition();
    // Ends when the enemy leaves MovingPath or after 600 frames. Checking the mark after every
    // step names the exact frame in which it would be lost.
    for (int frame = 0; frame < 60 * 10 && enemy->CurrentState() == State::MovingPath; ++frame) {
        Step();
        ASSERT_TRUE(TileAt(start.x, start.y)->IsStepped()) << frame;
        if (enemy->CurrNodePosition() != from) {
            from = enemy->CurrNodePosition();
            ++segments;
        }
    }
    EXPECT_EQ(enemy->CurrentState(), State::Goal);
    // Several segments are needed for the test to mean anything: a repeated release would show at
    // the end of a later segment.
    EXPECT_GE(segments, 4);
    // A single release frees the tile, so the mark set by the test was the one left on it.
    TileAt(start.x, start.y)->CancelStep();
    EXPECT_FALSE(TileAt(start.x, start.y)->IsStepped());
}

TEST_F(EnemyTest, AnEnemyWhoseSegmentEndSinksFallsPastHalfWayAndPlansAnewShortOfIt) {
    struct Case {
        const char* what;
        bool pastHalfWay;
    };
    const Case cases[] = {{"short of half-way", false}, {"past half-way", true}};
    const TilePoint start{12, 9};
    for (const Case& c : cases) {
        // Each case sinks a tile, so the next one needs a new board.
        RestartRuntime();
        OpenMatch(1);
        Enemy* enemy = Spawn(start);
        EnemyAccess::GetPathFollower(*enemy)->maxSpeed = 1.0f;
        ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5)) << c.what;
        const glm::vec3 from = enemy->CurrNodePosition();
        const glm::vec3 to = enemy->NextNodePosition();
        // Stops at the first frame in which the enemy has left the start by more than 0.1 and is
        // on the wanted side of the middle. On a segment of length 1, a distance of 0.51 from the
        // start and 0.49 from the end already counts as past half-way.
        ASSERT_TRUE(StepUntil(
            [&] {
                const glm::vec3 at = enemy->GetTransform().LocalPosition();
                const bool past = glm::distance(at, to) < glm::distance(at, from);
                return glm::distance(at, from) > 0.1f && past == c.pastHalfWay;
            },
            120))
            << c.what;
        // More than the arrival distance of 0.25 remains, so the sinking tile and not a normal
        // arrival causes what follows.
        ASSERT_GT(glm::distance(enemy->GetTransform().LocalPosition(), to), 0.3f) << c.what;

        // Sunk as a cut-off region sinks, with nobody told: the enemy sees it by itself.
        const TilePoint gone = IngameRule::CalcTilePoint(to);
        Project::IngameScene& scene = Scene();
        Pathfinder().AddWorkItem([&scene, gone] {
            EXPECT_TRUE(Project::IngameSceneAccess::RemoveTileUnchecked(scene, gone));
        });
        // Time for the queued removal to run and for the enemy to notice the missing floor.
        Step(2);
        if (c.pastHalfWay) {
            // Past half-way the nearest node is the sunk tile, so there is no floor under the
            // enemy. Short of it the start tile still carries it, and it plans again.
            EXPECT_EQ(enemy->CurrentState(), State::Falling) << c.what;
            continue;
        }
        // It lets go of the tile that went and keeps the one it stands on, every frame until
        // it walks again from there.
        EXPECT_FALSE(TileAt(gone.x, gone.y)->IsStepped()) << c.what;
        EXPECT_TRUE(IsStepped(from)) << c.what;
        EXPECT_TRUE(StepUntil(
            [&] {
                EXPECT_TRUE(IsStepped(from)) << c.what;
                // The new walk has to begin at the same start and lead to another cell, since the
                // old end is gone. The check above runs each time the condition is asked, so a
                // mark lost for a single frame is noticed too.
                return enemy->CurrentState() == State::MovingPath &&
                       enemy->CurrNodePosition() == from && enemy->NextNodePosition() != to;
            },
            10))
            << c.what;
        EXPECT_TRUE(IsStepped(from)) << c.what;
        EXPECT_EQ(
            StatesOf(SPAWN_INDEX),
            (std::vector<std::string>{"Ready", "SearchingPath", "MovingPath",
                                      "WaitingForRecalculate", "SearchingPath", "MovingPath"}))
            << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Animation

TEST_F(EnemyTest, OfTwoTriggersSetInOneFrameOnlyTheSecondFires) {
    Enemy* enemy = SpawnStopped({12, 9});
    const Engine::Animator* animator = EnemyAccess::GetAnimator(*enemy);
    // "Win" has the earlier transition, so had both reached the animator it would win.
    EnemyAccess::SetNextAnimationTrigger(*enemy, "Win");
    EnemyAccess::SetNextAnimationTrigger(*enemy, "Lose");
    // Setting a trigger does not touch the animator yet, so the second one can still replace the
    // first before the frame runs.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Lose");
    EXPECT_FALSE(animator->IsTriggerSet("Win"));
    EXPECT_FALSE(enemy->NextAnimationTrigger().has_value());
}

TEST_F(EnemyTest, PauseMotionFreezesTheAnimationUntilTheNextTriggerFires) {
    Enemy* enemy = Spawn({12, 9});
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    Step(3);
    Engine::Animator* animator = EnemyAccess::GetAnimator(*enemy);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");

    // As the scene does when a shot would drop every enemy.
    enemy->StopAI();
    // The pause sets the animator's speed to 0, which holds the pose it was in; the "Walk" state
    // itself does not change.
    enemy->PauseMotion();
    EXPECT_EQ(animator->speed, 0.0f);
    const float frozenAt = animator->StateTime();
    Step(20);
    EXPECT_EQ(animator->StateTime(), frozenAt);

    // The fall asks for its clip in its first frame; it fires in the next.
    enemy->PlayLoseMotion();
    // Two steps are needed. In the first the fall asks for "Lose" and the animator stays frozen in
    // "Walk"; in the second the trigger is handed over, the speed goes back to 1 and the clip
    // starts to run.
    Step();
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Lose"));
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_EQ(animator->StateTime(), frozenAt);
    Step();
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Lose");
    EXPECT_GT(animator->StateTime(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Stopping, winning, falling

TEST_F(EnemyTest, StopWinAndFallAllHaltTheAgentAndKeepTheSteppedMarks) {
    enum class Command { Stop, Win, Fall };
    struct Case {
        const char* what;
        Command command;
        State state;
    };
    const Case cases[] = {
        {"StopAI", Command::Stop, State::CanNotMove},
        {"PlayWinMotion", Command::Win, State::WinMotion},
        {"PlayLoseMotion", Command::Fall, State::Falling},
    };
    // Used by the index of the case, so a further case needs a start cell of its own here.
    const TilePoint starts[] = {{12, 9}, {16, 9}, {8, 11}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Enemy* enemy = Spawn(starts[i]);
        ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5)) << c.what;
        Step(5);
        const glm::vec3 p1 = enemy->CurrNodePosition();
        const glm::vec3 p2 = enemy->NextNodePosition();
        ASSERT_TRUE(IsStepped(p1)) << c.what;
        ASSERT_TRUE(IsStepped(p2)) << c.what;
        const glm::vec3 stoppedAt = enemy->GetTransform().LocalPosition();
        switch (c.command) {
            case Command::Stop:
                enemy->StopAI();
                break;
            case Command::Win:
                enemy->PlayWinMotion();
                break;
            case Command::Fall:
                enemy->PlayLoseMotion();
                break;
        }
        EXPECT_EQ(enemy->CurrentState(), c.state) << c.what;
        const Pathfinding::PathFollower* follower = EnemyAccess::GetPathFollower(*enemy);
        // All three commands have to leave the agent in the same condition. An agent still
        // running, turning or holding the body to the graph would work against the fall or the
        // turn to the camera.
        EXPECT_FALSE(follower->Enabled()) << c.what;
        EXPECT_TRUE(follower->isStopped) << c.what;
        EXPECT_FALSE(follower->updateRotation) << c.what;
        EXPECT_FALSE(follower->constrainInsideGraph) << c.what;
        EXPECT_EQ(EnemyAccess::GetDestinationSetter(*enemy)->Target(), nullptr) << c.what;

        // A floor change after the command must not wake the enemy: no new search, and no step
        // aside in 30 frames.
        enemy->NotifyTileChanged();
        Step(30);
        EXPECT_EQ(enemy->CurrentState(), c.state) << c.what;
        const glm::vec3 position = enemy->GetTransform().LocalPosition();
        EXPECT_NEAR(position.x, stoppedAt.x, 1e-5f) << c.what;
        EXPECT_NEAR(position.z, stoppedAt.z, 1e-5f) << c.what;
        // The fall moves the body downward, so height is compared for the other two commands and x
        // and z for all three.
        if (c.command != Command::Fall) {
            EXPECT_EQ(position.y, stoppedAt.y) << c.what;
        }
        EXPECT_TRUE(IsStepped(p1)) << c.what;
        EXPECT_TRUE(IsStepped(p2)) << c.what;
        Rt().Destroy(&enemy->Object());
        Step();
    }
}

TEST_F(EnemyTest, PlayWinMotionTurnsToTheCameraAndCheers) {
    Enemy* enemy = Spawn({12, 9});
    ASSERT_TRUE(StepUntilState(*enemy, State::MovingPath, 5));
    Step(10);
    // Facing along +x: whichever way the walk went, not the camera.
    enemy->GetTransform().SetLocalRotation(Engine::Math::Euler(0.0f, 90.0f, 0.0f));
    enemy->PlayWinMotion();
    EXPECT_EQ(enemy->CurrentState(), State::WinMotion);
    EXPECT_TRUE(FacesCamera(*enemy));
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Win"));
    Step();
    EXPECT_EQ(EnemyAccess::GetAnimator(*enemy)->CurrentStateName(), "Win");
    Step(60);
    EXPECT_EQ(enemy->CurrentState(), State::WinMotion);
    EXPECT_TRUE(FacesCamera(*enemy));
    // Winning passes through CanNotMove first, as the walk is stopped before the cheer. Just the
    // last two states are compared, and the size check keeps `size() - 2` from wrapping below
    // zero.
    const std::vector<std::string> states = StatesOf(SPAWN_INDEX);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[states.size() - 2], "CanNotMove");
    EXPECT_EQ(states.back(), "WinMotion");
}

TEST_F(EnemyTest, TheFallSpeedsUpOncePerFrameWhateverItsLengthAndEndsAfterTwoSeconds) {
    Enemy* enemy = SpawnStopped({12, 9});
    const glm::vec3 start = enemy->GetTransform().LocalPosition();
    enemy->PlayLoseMotion();
    // Checked before any frame runs: the state changes in the call itself. A falling enemy no
    // longer reports the start of a fall, so the same fall is not begun twice.
    EXPECT_TRUE(enemy->IsFalling());
    EXPECT_TRUE(enemy->CanMove());
    EXPECT_FALSE(enemy->IsFallingStarted());

    // Quarter-second frames: the timer of 2 s runs out exactly in the eighth.
    const float dt = 0.25f;
    float y = start.y;
    for (int frame = 0; frame < 8; ++frame) {
        Step(1, dt);
        EXPECT_EQ(enemy->CurrentState(), State::Falling) << frame;
        // Frame 0 moves by 0.25 * -2.0 = -0.5 and frame 7 by 0.25 * -2.35 = -0.5875. The eight
        // speeds add up to -17.4, which gives the total of -4.35 checked below. Scaling the
        // acceleration by the frame time would give another sum.
        const float fallSpeed = FALL_START_SPEED + FALL_ACCEL * frame;
        const float nowY = enemy->GetTransform().LocalPosition().y;
        EXPECT_NEAR(nowY - y, dt * fallSpeed, 1e-5f) << frame;
        y = nowY;
    }
    EXPECT_NEAR(y - start.y, -4.35f, 1e-4f);
    EXPECT_TRUE(FacesCamera(*enemy));
    const glm::vec3 position = enemy->GetTransform().LocalPosition();
    EXPECT_NEAR(position.x, start.x, 1e-5f);
    EXPECT_NEAR(position.z, start.z, 1e-5f);

    // The eighth frame still moves the body and ends in Falling; the ninth changes the state and
    // leaves the height alone.
    Step(1, dt);
    EXPECT_EQ(enemy->CurrentState(), State::FallingFinished);
    EXPECT_TRUE(enemy->IsFallingFinished());
    EXPECT_EQ(enemy->GetTransform().LocalPosition().y, y);
    // One more frame lets the finished sequence be dropped, so the count falls to zero.
    Step(1, dt);
    EXPECT_EQ(enemy->RunningSequenceCount(), 0);
    EXPECT_EQ(StatesOf(SPAWN_INDEX),
              (std::vector<std::string>{"Ready", "SearchingPath", "CanNotMove", "Falling",
                                        "FallingFinished"}));
}

TEST_F(EnemyTest, FrozenTimeHoldsTheFallBeforeItBegins) {
    Enemy* enemy = SpawnStopped({12, 9});
    const glm::vec3 start = enemy->GetTransform().LocalPosition();
    Rt().GetTime().SetTimeScale(0.0f);
    // Falling is entered at once, even with time frozen. The turn, the "Lose" trigger and the
    // movement belong to the sequence, which waits for time to pass.
    enemy->PlayLoseMotion();
    Step(30);
    EXPECT_EQ(enemy->CurrentState(), State::Falling);
    EXPECT_EQ(enemy->GetTransform().LocalPosition(), start);
    EXPECT_FALSE(FacesCamera(*enemy));
    EXPECT_FALSE(enemy->NextAnimationTrigger().has_value());

    Rt().GetTime().SetTimeScale(1.0f);
    Step();
    EXPECT_TRUE(FacesCamera(*enemy));
    EXPECT_EQ(enemy->NextAnimationTrigger(), std::optional<std::string>("Lose"));
    // The first step of the fall, at its starting speed.
    const float dt = Rt().GetTime().DeltaTime();
    // The delta time is read after the step, so it is that of the frame just run. The 30 frozen
    // frames added no speed, because the fall had not begun: the first step still uses -2.
    EXPECT_NEAR(enemy->GetTransform().LocalPosition().y - start.y, dt * FALL_START_SPEED, 1e-6f);
}

TEST_F(EnemyTest, FrozenTimeDuringTheFallStopsItButNotItsAcceleration) {
    Enemy* enemy = SpawnStopped({12, 9});
    enemy->PlayLoseMotion();
    Step(2);
    const glm::vec3 frozenAt = enemy->GetTransform().LocalPosition();
    // Makes sure the fall is under way before time is frozen; a fall that has not begun behaves
    // differently, as the test before shows.
    ASSERT_LT(frozenAt.y, 0.0f);

    // Far longer than the whole fall: frozen frames use none of its timer.
    Rt().GetTime().SetTimeScale(0.0f);
    const int frozenFrames = 200;
    Step(frozenFrames);
    EXPECT_EQ(enemy->CurrentState(), State::Falling);
    EXPECT_EQ(enemy->GetTransform().LocalPosition(), frozenAt);

    Rt().GetTime().SetTimeScale(1.0f);
    Step();
    const float dt = Rt().GetTime().DeltaTime();
    // Frozen frames count for the speed, since it grows per frame: after 2 + 200 = 202 steps it is
    // -2 - 0.05 * 202 = -12.1 units a second.
    const int stepsBefore = 2 + frozenFrames;
    EXPECT_NEAR(enemy->GetTransform().LocalPosition().y - frozenAt.y,
                dt * (FALL_START_SPEED + FALL_ACCEL * stepsBefore), 1e-5f);
    // The 200 frozen frames took nothing from the two seconds of the fall, so it is still running.
    EXPECT_EQ(enemy->CurrentState(), State::Falling);
}
