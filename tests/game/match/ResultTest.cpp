#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/Tile.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/board/TilePatternData.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/ClearResultView.h"
#include "game/views/IngameView.h"
#include "game/views/LoseResultView.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "persistence/PlayerPrefs.h"

using Project::Enemy;
using Project::IngameScene;
using Project::TilePoint;

namespace {

// The two-wide legs between the start area and the goal row of Pattern_17x17_Easy3: cutting all
// four sinks the start area with every enemy on it.
constexpr TilePoint LEGS_ROW_4[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

const glm::quat NO_ROTATION(1.0f, 0.0f, 0.0f, 0.0f);

// The result camera's moves and the win's pause, as the match's rules fix them.
const glm::vec3 WIN_CAMERA_OFFSET(0.0f, 1.0f, -4.0f);
const glm::vec3 LOSE_CAMERA_OFFSET(0.0f, 1.2f, -2.5f);
constexpr float WIN_GLIDE_SECONDS = 0.7f;
constexpr float LOSE_GLIDE_SECONDS = 1.0f;
constexpr float WIN_PAUSE_SECONDS = 0.6f;

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

bool Near(const glm::vec3& a, const glm::vec3& b, float epsilon = 1e-4f) {
    return glm::distance(a, b) <= epsilon;
}

// Frames of the fixture's 1/60 s steps that `seconds` take.
int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * 60.0f));
}

class ResultTest : public Testing::MatchTest {
protected:
    void SetUp() override {
        OpenMatch();
        StartPlay();
        ASSERT_EQ(Scene().EnemyCount(), 5u);
    }

    Enemy& EnemyAt(std::size_t index) { return *Scene().GetEnemy(index); }
    glm::vec3 EnemyPosition(std::size_t index) { return EnemyAt(index).GetTransform().Position(); }
    std::vector<glm::vec3> EnemyPositions() {
        std::vector<glm::vec3> out;
        for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
            out.push_back(EnemyPosition(i));
        }
        return out;
    }
    bool AllInState(Enemy::State state) {
        for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
            if (EnemyAt(i).CurrentState() != state) {
                return false;
            }
        }
        return true;
    }
    Pose CameraPose() {
        const Engine::Transform& transform = Scene().GameCamera()->GetTransform();
        return {transform.Position(), transform.Rotation()};
    }
    float TimeScale() { return Rt().GetTime().TimeScale(); }

    // Straight into the scene's work queue, `spacing` seconds apart (no cool time applies).
    void CutLegs(double spacing = 0.0) {
        for (const TilePoint& leg : LEGS_ROW_4) {
            if (&leg != &LEGS_ROW_4[0]) {
                StepSeconds(spacing);
            }
            Project::IngameSceneAccess::RequestShot(Scene(), leg);
            Step();
        }
    }
    // Every enemy but `walker` stops where it spawned; `walker` goes on to a goal, which loses.
    // Gives where the walker stood as the loss began, which is where the lose camera heads: its
    // follower still slides it a little in that frame, after the scene's test has run.
    glm::vec3 WalkToGoal(std::size_t walker) {
        for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
            if (i != walker) {
                EnemyAt(i).StopAI();
            }
        }
        glm::vec3 before = EnemyPosition(walker);
        for (int frame = 0; frame < 60 * 30 && Results() == 0; ++frame) {
            before = EnemyPosition(walker);
            Step();
        }
        EXPECT_EQ(ResultOutcome(), "lose");
        return before;
    }
    // Steps through the win camera's frozen time; the frames it lasted, counting the one the
    // win came in.
    int StepThroughFrozenGlide() {
        int frames = 1;
        while (TimeScale() == 0.0f && frames < 3 * Frames(WIN_GLIDE_SECONDS)) {
            Step();
            ++frames;
        }
        return frames;
    }

    int Results() const { return CountEvents("result"); }
    std::string ResultOutcome() const {
        for (const auto& event : events) {
            if (event["event"] == "result") {
                return event["outcome"].get<std::string>();
            }
        }
        return "";
    }
    bool ClearShown() {
        return Scene().GetIngameView()->GetClearResultView()->Object().ActiveInHierarchy();
    }
    bool LoseShown() {
        return Scene().GetIngameView()->GetLoseResultView()->Object().ActiveInHierarchy();
    }
    void TapScreen() {
        const glm::vec2 centre = glm::vec2(Rt().ScreenSize()) * 0.5f;
        TouchDown(centre);
        TouchUp(centre);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Who decides the outcome

struct WinTargetCase {
    std::size_t falling;
    std::size_t target;
};
// gtest names the case in its output with this rather than with the struct's bytes.
void PrintTo(const WinTargetCase& c, std::ostream* out) {
    *out << "Falling" << c.falling << "Target" << c.target;
}

class ResultWinTargetTest : public ResultTest,
                            public ::testing::WithParamInterface<WinTargetCase> {};

TEST_P(ResultWinTargetTest, FourStuckAndOneFallingWinAndTheCameraGoesToTheLastStuck) {
    const WinTargetCase c = GetParam();
    for (std::size_t i = 0; i < 5; ++i) {
        if (i == c.falling) {
            EnemyAt(i).PlayLoseMotion();
        } else {
            EnemyAt(i).StopAI();
        }
    }
    // The spawn ring keeps them apart, so the camera's end tells which one it went to.
    for (std::size_t i = 0; i < 5; ++i) {
        if (i != c.target) {
            ASSERT_GT(glm::distance(EnemyPosition(i), EnemyPosition(c.target)), 0.1f) << i;
        }
    }
    const glm::vec3 destination = EnemyPosition(c.target) + WIN_CAMERA_OFFSET;
    const std::vector<glm::vec3> positions = EnemyPositions();
    Step();
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::WinResult);
    ASSERT_EQ(Results(), 1);
    EXPECT_EQ(ResultOutcome(), "win");
    StepThroughFrozenGlide();
    EXPECT_TRUE(Near(CameraPose().position, destination));
    // The falling one waited for time to run again.
    EXPECT_EQ(EnemyPositions(), positions);
}

INSTANTIATE_TEST_SUITE_P(FallingOne, ResultWinTargetTest,
                         ::testing::Values(WinTargetCase{4, 3}, WinTargetCase{0, 4},
                                           WinTargetCase{2, 4}));

TEST_F(ResultTest, OneEnemyAtAGoalLosesAlthoughEveryOtherIsStuck) {
    WalkToGoal(2);
    ASSERT_EQ(Results(), 1);
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::LoseResult);
    EXPECT_EQ(EnemyAt(2).CurrentState(), Enemy::State::Goal);
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(EnemyAt(i).CurrentState(), Enemy::State::CanNotMove) << i;
    }
    // The outcome is final: the stuck enemies never turn it into a win.
    StepSeconds(3.0);
    EXPECT_EQ(Results(), 1);
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::LoseResult);
}

TEST_F(ResultTest, AFinishedFallKeepsPlayGoingForAFrameThenLeavesAndTheWinFollows) {
    EnemyAt(4).PlayLoseMotion();
    ASSERT_TRUE(StepUntil(
        [this] { return EnemyAt(4).CurrentState() == Enemy::State::FallingFinished; }, 60 * 4));
    ASSERT_EQ(Results(), 0);
    const Engine::Handle<Engine::SceneObject> fallen(&EnemyAt(4).Object());
    for (std::size_t i = 0; i < 4; ++i) {
        EnemyAt(i).StopAI();
    }
    Step();
    EXPECT_EQ(Results(), 0);
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Playing);
    EXPECT_EQ(Scene().EnemyCount(), 4u);
    EXPECT_FALSE(fallen.IsAlive());

    const glm::vec3 destination = EnemyPosition(3) + WIN_CAMERA_OFFSET;
    Step();
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::WinResult);
    EXPECT_EQ(ResultOutcome(), "win");
    StepThroughFrozenGlide();
    EXPECT_TRUE(Near(CameraPose().position, destination));
}

// ---------------------------------------------------------------------------------------------
// A win nobody is left to look at

struct NoTargetCase {
    const char* what;
    bool removedFirst;
};
void PrintTo(const NoTargetCase& c, std::ostream* out) {
    *out << c.what;
}

class ResultNoTargetTest : public ResultTest, public ::testing::WithParamInterface<NoTargetCase> {};

TEST_P(ResultNoTargetTest, WinsAtOnceWithoutMovingTheCameraOrFreezingTime) {
    const NoTargetCase c = GetParam();
    for (std::size_t i = 0; i < 5; ++i) {
        EnemyAt(i).PlayLoseMotion();
    }
    if (c.removedFirst) {
        // Away from play the win test does not run, but the fallen still leave the list.
        Project::IngameSceneAccess::ForceState(Scene(), IngameScene::State::Home);
        ASSERT_TRUE(StepUntil([this] { return Scene().EnemyCount() == 0; }, 60 * 4));
        ASSERT_EQ(Results(), 0);
        Project::IngameSceneAccess::ForceState(Scene(), IngameScene::State::Playing);
    }
    const Pose before = CameraPose();
    Step();
    ASSERT_EQ(Results(), 1) << c.what;
    EXPECT_EQ(ResultOutcome(), "win");
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::WinResult);
    // Nothing to wait for: the falls and the clear view come in the same frame.
    EXPECT_TRUE(ClearShown());
    EXPECT_TRUE(AllInState(Enemy::State::Falling));
    for (int frame = 0; frame < 90; ++frame) {
        ASSERT_EQ(TimeScale(), 1.0f) << frame;
        ASSERT_EQ(CameraPose().position, before.position) << frame;
        ASSERT_TRUE(SameRotation(CameraPose().rotation, before.rotation)) << frame;
        Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultNoTargetTest,
                         ::testing::Values(NoTargetCase{"EveryEnemyFalling", false},
                                           NoTargetCase{"EveryEnemyFallenAndRemoved", true}));

// ---------------------------------------------------------------------------------------------
// The camera moves

class ResultWinCameraTest : public ResultTest, public ::testing::WithParamInterface<float> {};

TEST_P(ResultWinCameraTest, GlidesInFrozenTimeThenRestoresItAndTheEnemiesFallAMomentLater) {
    const float timeScale = GetParam();
    Rt().GetTime().SetTimeScale(timeScale);
    // Spaced as taps would be, so the earlier legs are sinking and their shards flying when
    // time stops.
    CutLegs(0.4 / timeScale);
    ASSERT_TRUE(AllInState(Enemy::State::CanNotMove));
    ASSERT_EQ(Results(), 0);
    const Pose source = CameraPose();
    const glm::vec3 destination = EnemyPosition(4) + WIN_CAMERA_OFFSET;

    // What scaled time moves besides the enemies: the tiles and the glass effects.
    auto tiles = [this] {
        std::vector<glm::vec3> out;
        for (int y = 0; y < Scene().TilePatternHeight(); ++y) {
            for (int x = 0; x < Scene().TilePatternWidth(); ++x) {
                if (const Project::Tile* tile = TileAt(x, y)) {
                    out.push_back(tile->GetTransform().LocalPosition());
                }
            }
        }
        return out;
    };
    auto shards = [this] {
        std::vector<Engine::ParticleSystem*> systems;
        Scene().Object().GetComponentsInChildren(systems);
        std::vector<glm::vec3> out;
        for (const Engine::ParticleSystem* system : systems) {
            for (const Engine::Particle& particle : system->Particles()) {
                out.push_back(particle.position);
            }
        }
        return out;
    };
    const std::vector<glm::vec3> enemies = EnemyPositions();

    Step();
    ASSERT_EQ(ResultOutcome(), "win");
    EXPECT_EQ(TimeScale(), 0.0f);
    const std::vector<glm::vec3> tilesFrozen = tiles();
    const std::vector<glm::vec3> shardsFrozen = shards();
    ASSERT_FALSE(shardsFrozen.empty());

    // 0.7 s of unscaled time, the first step being in the frame the win came in; the step
    // after arriving gives time back. Arriving takes one step more when the single-precision
    // timer lands just above 0.
    const int glideFrames = Frames(WIN_GLIDE_SECONDS);
    int frames = 1;
    while (TimeScale() == 0.0f && frames < 2 * glideFrames) {
        if (frames == glideFrames / 2) {
            // Straight and at an even pace, turning as it goes.
            const float t = static_cast<float>(frames) / static_cast<float>(glideFrames);
            EXPECT_TRUE(Near(CameraPose().position,
                             source.position + (destination - source.position) * t, 1e-3f));
            EXPECT_TRUE(SameRotation(CameraPose().rotation,
                                     Engine::Math::Nlerp(source.rotation, NO_ROTATION, t)));
        }
        ASSERT_EQ(EnemyPositions(), enemies) << frames;
        ASSERT_EQ(tiles(), tilesFrozen) << frames;
        ASSERT_EQ(shards(), shardsFrozen) << frames;
        Step();
        ++frames;
    }
    EXPECT_GE(frames, glideFrames + 1);
    EXPECT_LE(frames, glideFrames + 2);
    EXPECT_EQ(TimeScale(), timeScale);
    EXPECT_TRUE(Near(CameraPose().position, destination));
    EXPECT_TRUE(SameRotation(CameraPose().rotation, NO_ROTATION));

    // 0.6 s of scaled time later every enemy falls, and the clear view comes with them.
    const int pauseFrames = Frames(WIN_PAUSE_SECONDS / timeScale);
    Step(pauseFrames - 2);
    EXPECT_TRUE(AllInState(Enemy::State::CanNotMove));
    EXPECT_FALSE(ClearShown());
    // Meanwhile the rest has moved on again.
    EXPECT_NE(tiles(), tilesFrozen);
    EXPECT_NE(shards(), shardsFrozen);
    Step(4);
    EXPECT_TRUE(AllInState(Enemy::State::Falling));
    EXPECT_TRUE(ClearShown());
    EXPECT_TRUE(Near(CameraPose().position, destination));
}

INSTANTIATE_TEST_SUITE_P(TimeScale, ResultWinCameraTest, ::testing::Values(1.0f, 0.5f));

class ResultLoseCameraTest : public ResultTest, public ::testing::WithParamInterface<float> {};

TEST_P(ResultLoseCameraTest, GlidesInScaledTimeToTheGoalThenEveryEnemyCheers) {
    const float timeScale = GetParam();
    Rt().GetTime().SetTimeScale(timeScale);
    const glm::vec3 destination = WalkToGoal(0) + LOSE_CAMERA_OFFSET;
    ASSERT_EQ(Results(), 1);
    EXPECT_EQ(TimeScale(), timeScale);

    // 1.0 s of scaled time from the frame the loss came in (one step more when the timer lands
    // just above 0); the enemies cheer in the step after the camera has arrived.
    const int glideFrames = Frames(LOSE_GLIDE_SECONDS / timeScale);
    int frames = 1;
    while (!AllInState(Enemy::State::WinMotion) && frames < 2 * glideFrames) {
        EXPECT_FALSE(LoseShown());
        Step();
        ++frames;
    }
    EXPECT_GE(frames, glideFrames + 1);
    EXPECT_LE(frames, glideFrames + 2);
    EXPECT_TRUE(Near(CameraPose().position, destination));
    EXPECT_TRUE(SameRotation(CameraPose().rotation, NO_ROTATION));
    EXPECT_EQ(TimeScale(), timeScale);
    EXPECT_TRUE(LoseShown());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(SameRotation(EnemyAt(i).GetTransform().LocalRotation(),
                                 Engine::Math::Euler(0.0f, 180.0f, 0.0f)))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScale, ResultLoseCameraTest, ::testing::Values(1.0f, 0.5f));

// ---------------------------------------------------------------------------------------------
// What a result takes away, and where the tap leads

struct OutcomeCase {
    const char* outcome;
    int nextStageId;
    const char* nextPattern;
    bool saves;
};
void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.outcome;
}

class ResultOutcomeTest : public ResultTest, public ::testing::WithParamInterface<OutcomeCase> {
protected:
    void PlayTo(const std::string& outcome) {
        if (outcome == "win") {
            CutLegs();
            Step();
        } else {
            WalkToGoal(0);
        }
        ASSERT_EQ(Results(), 1);
        ASSERT_EQ(ResultOutcome(), outcome);
    }
};

TEST_P(ResultOutcomeTest, AResultSwitchesOffTheAvoidanceAndTheGunAndHidesTheBullets) {
    const OutcomeCase c = GetParam();
    Pathfinding::LocalAvoidanceSimulator* avoidance =
        Project::IngameSceneAccess::Avoidance(Scene());
    ASSERT_NE(avoidance, nullptr);
    ASSERT_TRUE(avoidance->Enabled());
    ASSERT_TRUE(Scene().GetGun()->Object().ActiveSelf());
    ASSERT_GT(ShownLoadedBullets(), 0);
    PlayTo(c.outcome);
    EXPECT_FALSE(avoidance->Enabled());
    EXPECT_FALSE(Scene().GetGun()->Object().ActiveSelf());
    EXPECT_EQ(ShownLoadedBullets(), 0);
}

TEST_P(ResultOutcomeTest, ATapOnTheResultViewPlaysTheNextStageAfterAWinAndTheSameAfterALoss) {
    const OutcomeCase c = GetParam();
    PlayTo(c.outcome);
    // The result waits for its view: a tap while the camera moves goes nowhere.
    TapScreen();
    StepSeconds(0.5);
    ASSERT_TRUE(StepUntil([this] { return ClearShown() || LoseShown(); }, 60 * 3));
    EXPECT_EQ(ClearShown(), std::string(c.outcome) == "win");
    Step(10);
    EXPECT_FALSE(Scene().HasStartedTransition());
    // A win is saved when it is decided, before its view shows; the tap saves nothing more.
    EXPECT_EQ(CountEvents("save"), c.saves ? 1 : 0);

    TapScreen();
    ASSERT_TRUE(StepUntil([this] { return CountEvents("stage") == 2; }, 60 * 5));
    const auto stage = std::find_if(events.rbegin(), events.rend(),
                                    [](const auto& event) { return event["event"] == "stage"; });
    EXPECT_EQ((*stage)["stageId"], c.nextStageId);
    EXPECT_EQ((*stage)["pattern"], c.nextPattern);
    EXPECT_EQ(Project::SceneManager::Instance()->GetCommonData()->stageId, c.nextStageId);
    EXPECT_EQ(CountEvents("save"), c.saves ? 1 : 0);
    if (c.saves) {
        const auto save = std::find_if(events.begin(), events.end(),
                                       [](const auto& event) { return event["event"] == "save"; });
        EXPECT_EQ((*save)["stageId"], c.nextStageId);
        EXPECT_EQ(PlayerPrefs::GetInt(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID),
                  c.nextStageId);
    } else {
        EXPECT_FALSE(PlayerPrefs::HasKey(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID));
    }
    // A fresh match of that stage, in normal time.
    ASSERT_TRUE(
        StepUntil([this] { return Scene().CurrentState() == IngameScene::State::Home; }, 60 * 5));
    EXPECT_EQ(Project::TilePatternData::Name(*Scene().TilePatternData()), c.nextPattern);
    EXPECT_EQ(TimeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Outcome, ResultOutcomeTest,
                         ::testing::Values(OutcomeCase{"win", 2, "Pattern_17x17_Easy4", true},
                                           OutcomeCase{"lose", 1, "Pattern_17x17_Easy3", false}),
                         [](const auto& info) { return std::string(info.param.outcome); });
