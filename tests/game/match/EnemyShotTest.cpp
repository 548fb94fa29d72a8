#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "game/actors/Enemy.h"
#include "game/actors/Tile.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"

using Project::Enemy;
using Project::IngameRule;
using Project::IngameScene;
using Project::TilePoint;

namespace {

// Where the five enemies of stage 1 spawn.
constexpr TilePoint START_CELL{8, 18};
// The two-wide legs between the start area and the goal row of Pattern_17x17_Easy3: the last
// of them cut sinks the start area with everyone on it.
constexpr TilePoint LEGS_ROW_4[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

// What a shot does to the enemies, once its work item has run: fall, stop or re-plan.
class EnemyShotTest : public Testing::MatchTest {
protected:
    void SetUp() override {
        OpenMatch();
        StartPlay();
        ASSERT_EQ(Scene().EnemyCount(), 5u);
    }

    Enemy& EnemyAt(std::size_t index) { return *Scene().GetEnemy(index); }
    Enemy::State StateOf(std::size_t index) { return EnemyAt(index).CurrentState(); }
    float AnimatorSpeed(std::size_t index) {
        return EnemyAt(index).Object().GetComponentInChildren<Engine::Animator>()->speed;
    }
    // A shot straight into the work queue; the step runs it.
    void Shoot(TilePoint tilePoint) {
        Project::IngameSceneAccess::RequestShot(Scene(), tilePoint);
        Step();
    }
    void CutLegs() {
        for (const TilePoint& leg : LEGS_ROW_4) {
            Shoot(leg);
        }
    }
    long long FrameOf(const std::string& event) const {
        for (const auto& e : events) {
            if (e["event"] == event) {
                return e["frame"].get<long long>();
            }
        }
        return -1;
    }
    long long LastFrameOf(const std::string& event) const {
        long long frame = -1;
        for (const auto& e : events) {
            frame = e["event"] == event ? e["frame"].get<long long>() : frame;
        }
        return frame;
    }
    // Whether enemy `index` has entered `state` since trace event number `from`.
    bool Entered(std::size_t index, const char* state, std::size_t from) const {
        for (std::size_t i = from; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e["event"] == "enemy" && e["index"] == index && e["state"] == state) {
                return true;
            }
        }
        return false;
    }
};

bool OnCell(const glm::vec3& position, TilePoint cell) {
    const TilePoint point = IngameRule::CalcTilePoint(position);
    return point.x == cell.x && point.y == cell.y;
}

}  // namespace

TEST_F(EnemyShotTest, TwoOfFiveLosingTheirFloorFallAndTheOtherThreeReplan) {
    // Two stay on the start cell; the other three walk off it.
    EnemyAt(0).StopAI();
    EnemyAt(1).StopAI();
    ASSERT_TRUE(StepUntil([this] {
        for (std::size_t i = 2; i < 5; ++i) {
            if (OnCell(EnemyAt(i).CurrNodePosition(), START_CELL) ||
                OnCell(EnemyAt(i).NextNodePosition(), START_CELL)) {
                return false;
            }
        }
        return true;
    }));
    for (std::size_t i = 2; i < 5; ++i) {
        ASSERT_EQ(StateOf(i), Enemy::State::MovingPath) << i;
    }
    // A stopped enemy leaves no mark, so the start cell can be shot from under the two.
    ASSERT_FALSE(TileAt(START_CELL.x, START_CELL.y)->IsStepped());
    const std::size_t shotAt = events.size();
    Shoot(START_CELL);
    ASSERT_EQ(CountShots(), 1);
    ASSERT_EQ(TileAt(START_CELL.x, START_CELL.y)->TileLifeState(), Project::TileLifeState::Sinking);

    EXPECT_EQ(StateOf(0), Enemy::State::Falling);
    EXPECT_EQ(StateOf(1), Enemy::State::Falling);
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(EnemyAt(i).IsTileChanged() || Entered(i, "WaitingForRecalculate", shotAt)) << i;
    }
    // Each of the three finishes its segment, plans again and walks on.
    ASSERT_TRUE(StepUntil([&] {
        for (std::size_t i = 2; i < 5; ++i) {
            if (!Entered(i, "WaitingForRecalculate", shotAt) ||
                StateOf(i) != Enemy::State::MovingPath) {
                return false;
            }
        }
        return true;
    }));
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_FALSE(Entered(i, "Falling", shotAt)) << i;
        EXPECT_FALSE(Entered(i, "CanNotMove", shotAt)) << i;
        EXPECT_NE(AnimatorSpeed(i), 0.0f) << i;
    }
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Playing);
    EXPECT_EQ(CountEvents("result"), 0);
}

TEST_F(EnemyShotTest, AShotThatTakesEveryonesFloorStopsThemAllAndTheNextFrameWins) {
    const std::size_t shotsFrom = events.size();
    CutLegs();
    ASSERT_EQ(CountSinks("unreachable"), 136 - 4 - 4);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(StateOf(i), Enemy::State::CanNotMove) << i;
        EXPECT_EQ(AnimatorSpeed(i), 0.0f) << i;
        EXPECT_FALSE(Entered(i, "Falling", shotsFrom)) << i;
    }
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Playing);
    Step();
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::WinResult);
    ASSERT_EQ(CountEvents("result"), 1);
    EXPECT_EQ(FrameOf("result"), LastFrameOf("shot") + 1);
    // They stay frozen where they stood while the camera comes to them.
    Step(10);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(StateOf(i), Enemy::State::CanNotMove) << i;
        EXPECT_EQ(AnimatorSpeed(i), 0.0f) << i;
    }
}

TEST_F(EnemyShotTest, WithOneStillFallingTheOthersFallAtOnceAndTheWinNeedsNoCamera) {
    EnemyAt(0).PlayLoseMotion();
    Step();
    CutLegs();
    ASSERT_EQ(StateOf(0), Enemy::State::Falling);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(StateOf(i), Enemy::State::Falling) << i;
    }
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Playing);
    const glm::vec3 camera = Scene().GameCamera()->GetTransform().Position();

    Step();
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::WinResult);
    EXPECT_EQ(FrameOf("result"), LastFrameOf("shot") + 1);
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_EQ(Rt().GetTime().TimeScale(), 1.0f) << frame;
        ASSERT_EQ(Scene().GameCamera()->GetTransform().Position(), camera) << frame;
        Step();
    }
}
