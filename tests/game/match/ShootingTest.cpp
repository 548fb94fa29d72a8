#include <algorithm>
#include <cmath>

#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/actors/EffectPoolManager.h"
#include "game/actors/Gun.h"
#include "game/actors/Tile.h"
#include "game/app/SoundManager.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/IngameView.h"
#include "game/views/PlayingView.h"
#include "kiln/sound/Sound.h"
#include "kiln/sound/SoundManager.h"
#include "pathfinding/Pathfinder.h"

using Project::IngameRule;
using Project::IngameScene;
using Project::TileLifeState;
using Project::TilePoint;

namespace {

class ShootingTest : public Testing::MatchTest {
protected:
    void SetUp() override {
        OpenMatch();
        StartPlay();
    }
    bool MarkerShown() {
        return Scene().GetIngameView()->GetPlayingView()->TargetMarker()->Object().ActiveSelf();
    }
    // The aim's turn in the gun's own frame, from its authored pose.
    float GunYaw() {
        const Project::Gun* gun = Scene().GetGun();
        const glm::vec3 euler = Engine::Math::ToEuler(glm::inverse(gun->InitialLocalRotation()) *
                                                      gun->BaseLocalRotation());
        return euler.y > 180.0f ? euler.y - 360.0f : euler.y;
    }
};

// Cells of Pattern_17x17_Easy3 (stage 1) well apart from each other and off the enemies' way
// down the left side.
constexpr TilePoint INSIDE_CELLS[] = {{7, 10},  {11, 9},  {16, 8}, {13, 17},
                                      {15, 13}, {16, 19}, {12, 10}};

}  // namespace

TEST_F(ShootingTest, ATapOnAStandingTileSpendsABulletAndSinksIt) {
    EXPECT_EQ(Scene().BulletNumber(), 6);
    EXPECT_EQ(ShownLoadedBullets(), 6);
    TapTile({10, 10});
    EXPECT_EQ(CountShots(), 1);
    EXPECT_EQ(Scene().BulletNumber(), 5);
    EXPECT_EQ(ShownLoadedBullets(), 5);
    EXPECT_EQ(TileAt(10, 10)->TileLifeState(), TileLifeState::Sinking);
    EXPECT_FALSE(Pathfinder().Graph().IsWalkableAt(10, 10));
    EXPECT_TRUE(Scene().GetGun()->IsPlayingMotion());
    // Its work item has run, so the cool time runs from there.
    EXPECT_GT(Scene().TouchCoolTimer(), 0.0f);
    EXPECT_LE(Scene().TouchCoolTimer(), 0.3f);
    for (const auto& event : events) {
        if (event["event"] == "shot") {
            EXPECT_EQ(event["tile"], nlohmann::ordered_json::array({10, 10}));
            EXPECT_EQ(event["bullets"], 5);
            EXPECT_EQ(event["reload"], false);
        }
    }
    EXPECT_EQ(CountSinks("shot"), 1);
    EXPECT_EQ(CountSinks("unreachable"), 0);
}

TEST_F(ShootingTest, TapsOnGoalFloorWaterSinkingOrSteppedTilesSpendNothing) {
    // A tile that is already going down.
    TapTile({10, 10});
    StepSeconds(0.5);
    const int shotsBefore = CountShots();
    Scene().RideTile({12, 9});
    struct Case {
        const char* what;
        TilePoint cell;
    };
    const Case cases[] = {
        {"goal floor", {8, 2}},
        {"water in the hole of the board", {11, 13}},
        {"water beside the board", {2, 10}},
        {"a sinking tile", {10, 10}},
        {"a tile an enemy stands on", {12, 9}},
    };
    for (const Case& c : cases) {
        TapTile(c.cell);
        StepSeconds(0.4);
        EXPECT_EQ(CountShots(), shotsBefore) << c.what;
        EXPECT_EQ(Scene().BulletNumber(), 5) << c.what;
        EXPECT_EQ(Scene().TouchCoolTimer(), 0.0f) << c.what;
    }
    EXPECT_EQ(TileAt(12, 9)->TileLifeState(), TileLifeState::FloatCompleted);
    // Once the enemy has gone, the same tile can be shot.
    Scene().CancelRideTile({12, 9});
    TapTile({12, 9});
    EXPECT_EQ(CountShots(), shotsBefore + 1);
}

TEST_F(ShootingTest, TheCoolTimeRefusesTapsForAMomentAfterEachShot) {
    TapTile({10, 10});
    ASSERT_EQ(CountShots(), 1);
    // Two frames later, well within 0.3 s.
    TapTile({7, 10});
    EXPECT_EQ(CountShots(), 1);
    EXPECT_EQ(TileAt(7, 10)->TileLifeState(), TileLifeState::FloatCompleted);
    StepSeconds(0.3);
    EXPECT_EQ(Scene().TouchCoolTimer(), 0.0f);
    TapTile({7, 10});
    EXPECT_EQ(CountShots(), 2);
    EXPECT_EQ(Scene().BulletNumber(), 4);
}

TEST_F(ShootingTest, TheCoolTimeEndsThreeTenthsOfASecondAfterTheShot) {
    const struct {
        double after;  // seconds from the shot's frame to the next tap
        bool accepted;
    } cases[] = {{0.1, false}, {0.25, false}, {0.3, true}, {0.5, true}};
    int shots = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        StepSeconds(0.5);
        TapTile(INSIDE_CELLS[shots]);
        ASSERT_EQ(CountShots(), ++shots);
        StepSeconds(c.after);
        TapTile(INSIDE_CELLS[shots]);
        EXPECT_EQ(CountShots(), shots + (c.accepted ? 1 : 0));
        shots = CountShots();
    }
}

TEST_F(ShootingTest, TheSeventhTapOfABurstIsIgnoredAndTheReloadRefillsAfterItsTime) {
    for (int i = 0; i < 6; ++i) {
        TapTile(INSIDE_CELLS[i]);
        ASSERT_EQ(CountShots(), i + 1) << i;
        if (i < 5) {
            StepSeconds(0.32);
        }
    }
    EXPECT_EQ(Scene().BulletNumber(), 0);
    EXPECT_EQ(ShownLoadedBullets(), 0);
    EXPECT_TRUE(events.back().contains("event"));
    bool lastReload = false;
    for (const auto& event : events) {
        if (event["event"] == "shot") {
            lastReload = event["reload"].get<bool>();
            EXPECT_EQ(event["reload"], event["bullets"] == 0);
        }
    }
    EXPECT_TRUE(lastReload);
    // The reload started in the last shot's work item, one frame of which has passed since.
    EXPECT_NEAR(Scene().ReloadTimer(), 1.2f - 1.0f / 60.0f, 1e-4f);

    // Past the cool time, the seventh tap still meets the reload.
    StepSeconds(0.4);
    TapTile(INSIDE_CELLS[6]);
    EXPECT_EQ(CountShots(), 6);
    EXPECT_EQ(TileAt(12, 10)->TileLifeState(), TileLifeState::FloatCompleted);

    // The counter shows six again in the very frame the reload ends, 1.2 s after the shot.
    int frames = 0;
    while (Scene().ReloadTimer() > 0.0f && frames < 200) {
        EXPECT_EQ(ShownLoadedBullets(), 0);
        Step();
        ++frames;
    }
    EXPECT_EQ(Scene().BulletNumber(), 6);
    EXPECT_EQ(ShownLoadedBullets(), 6);
    double shotTime = -1.0;
    double refillTime = -1.0;
    for (const auto& event : events) {
        if (event["event"] == "shot") {
            shotTime = event["time"];
        } else if (event["event"] == "bullets" && event["count"] == 6) {
            refillTime = event["time"];
        }
    }
    // In the first frame at 1.2 s or past it (single-precision steps may need one more).
    EXPECT_GE(refillTime - shotTime, 1.2 - 1e-5);
    EXPECT_LE(refillTime - shotTime, 1.2 + 1.0 / 60.0 + 1e-5);
    TapTile(INSIDE_CELLS[6]);
    EXPECT_EQ(CountShots(), 7);
}

TEST_F(ShootingTest, AReloadEndingWithinAFrameRefillsInThatFrame) {
    Project::IngameSceneAccess::SetReload(Scene(), 0, 0.05f);
    Scene().GetIngameView()->SetBulletNumber(0);
    ASSERT_EQ(ShownLoadedBullets(), 0);
    Step(1, 0.1);
    EXPECT_EQ(Scene().ReloadTimer(), 0.0f);
    EXPECT_EQ(Scene().BulletNumber(), 6);
    EXPECT_EQ(ShownLoadedBullets(), 6);
}

TEST_F(ShootingTest, AHeldTouchAimsAndMovesTheMarkerButShootsOnlyWhereItWentDown) {
    const glm::vec2 first = TileScreenPoint({7, 10});
    const glm::vec2 second = TileScreenPoint({16, 8});
    TouchDown(first);
    EXPECT_EQ(CountShots(), 1);
    EXPECT_TRUE(MarkerShown());
    // Held past the shot's recoil, then dragged across the board.
    Step(30);
    for (int i = 1; i <= 10; ++i) {
        TouchMove(first + (second - first) * (static_cast<float>(i) / 10.0f));
    }
    Step(30);
    EXPECT_EQ(CountShots(), 1);
    EXPECT_EQ(TileAt(16, 8)->TileLifeState(), TileLifeState::FloatCompleted);
    const Engine::UiRect* marker =
        Scene().GetIngameView()->GetPlayingView()->TargetMarker()->GetUiRect();
    const glm::vec2 centre = marker->ScreenRect().Center();
    EXPECT_NEAR(centre.x, second.x, 0.5f);
    EXPECT_NEAR(centre.y, second.y, 0.5f);
    const float screenWidth = static_cast<float>(Rt().ScreenSize().x);
    EXPECT_NEAR(GunYaw(), (second.x / screenWidth - 0.5f) * 20.0f - 1.5f, 1e-2f);
    TouchUp(second);
}

TEST_F(ShootingTest, TouchesOverTheUiNeitherAimNorShoot) {
    // A panel of the UI over part of the board.
    const glm::vec2 covered = TileScreenPoint({8, 15});
    Engine::SceneObject* canvas = Make("Overlay");
    canvas->AddComponent<Engine::Canvas>()->sortingOrder = 10;
    Engine::SceneObject* panel = Make("Panel", canvas);
    auto* rect = panel->AddComponent<Engine::UiRect>();
    rect->SetAnchor({0.0f, 0.0f});
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = covered / canvas->GetComponent<Engine::Canvas>()->ScaleFactor();
    rect->sizeDelta = {200.0f, 200.0f};
    panel->AddComponent<Engine::UiImage>();

    const float yawBefore = GunYaw();
    TouchDown(covered);
    Step(5);
    EXPECT_EQ(CountShots(), 0);
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(GunYaw(), yawBefore);
    // Dragged off the panel onto the board: now it aims, but a held touch never shoots.
    const glm::vec2 board = TileScreenPoint({15, 13});
    TouchMove(board);
    Step(2);
    EXPECT_TRUE(MarkerShown());
    EXPECT_NE(GunYaw(), yawBefore);
    EXPECT_EQ(CountShots(), 0);
    TouchUp(board);
}

TEST_F(ShootingTest, ATileSteppedOnBeforeTheWorkItemRunsCostsTheBulletButStays) {
    Project::IngameSceneAccess::RequestShot(Scene(), {10, 10});
    // An enemy arrives on the tile between the tap and the work item.
    Scene().RideTile({10, 10});
    Step();
    EXPECT_EQ(CountShots(), 1);
    EXPECT_EQ(Scene().BulletNumber(), 5);
    EXPECT_EQ(TileAt(10, 10)->TileLifeState(), TileLifeState::FloatCompleted);
    EXPECT_TRUE(Pathfinder().Graph().IsWalkableAt(10, 10));
    EXPECT_EQ(CountSinks("shot"), 0);
}

TEST_F(ShootingTest, ASinkingTileBorrowsAGlassBreakForThreeQuartersOfASecond) {
    Project::EffectPoolManager* pool = Project::EffectPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(pool->PoolSize(Project::EffectId::GlassCracked), 100);
    TapTile({10, 10});
    EXPECT_EQ(pool->UsedCount(Project::EffectId::GlassCracked), 0);
    StepSeconds(0.15);  // the glass holds for 0.125 s
    EXPECT_EQ(pool->UsedCount(Project::EffectId::GlassCracked), 1);
    EXPECT_FALSE(TileAt(10, 10)->MeshRenderer()->Enabled());
    StepSeconds(0.8);
    EXPECT_EQ(pool->UsedCount(Project::EffectId::GlassCracked), 0);
}

TEST_F(ShootingTest, EveryShotPlaysTheGunSound) {
    TapTile({10, 10});
    const Kiln::SoundManager* sound = Kiln::SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    int playing = 0;
    for (std::size_t i = 0; i < sound->VoiceCount(); ++i) {
        const Kiln::Sound& voice = sound->Voice(i);
        playing += voice.IsPlaying() && voice.Id() == static_cast<int>(Project::SoundId::Gun);
    }
    EXPECT_EQ(playing, 1);
}

TEST_F(ShootingTest, AShotQueuedAsTheMatchIsDecidedIsDroppedWithItsBullet) {
    const IngameScene::State results[] = {IngameScene::State::WinResult,
                                          IngameScene::State::LoseResult};
    for (const IngameScene::State result : results) {
        SCOPED_TRACE(static_cast<int>(result));
        const int bullets = Scene().BulletNumber();
        // Accepted in the frame whose win or lose test fires; its work item runs after it.
        Project::IngameSceneAccess::RequestShot(Scene(), {10, 10});
        Project::IngameSceneAccess::ForceState(Scene(), result);
        Step();
        EXPECT_EQ(CountShots(), 0);
        EXPECT_EQ(CountSinks("shot"), 0);
        EXPECT_EQ(Scene().BulletNumber(), bullets);
        EXPECT_EQ(TileAt(10, 10)->TileLifeState(), TileLifeState::FloatCompleted);
        EXPECT_TRUE(Pathfinder().Graph().IsWalkableAt(10, 10));
        Project::IngameSceneAccess::ForceState(Scene(), IngameScene::State::Playing);
    }
}

TEST_F(ShootingTest, EveryTileOfACutOffRegionBreaksEvenWhenMoreThanAHundredSinkAtOnce) {
    Project::EffectPoolManager* pool = Project::EffectPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    // The four legs of the stage-1 board: the last one cuts the whole start area off.
    for (const TilePoint leg :
         {TilePoint{9, 4}, TilePoint{10, 4}, TilePoint{13, 4}, TilePoint{14, 4}}) {
        Project::IngameSceneAccess::RequestShot(Scene(), leg);
        Step();
    }
    ASSERT_GT(CountSinks("unreachable"), 100);
    // The win's camera glide freezes the board first; then they all break together.
    int mostAtOnce = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Step();
        mostAtOnce = std::max(mostAtOnce, pool->UsedCount(Project::EffectId::GlassCracked));
    }
    EXPECT_EQ(mostAtOnce, CountSinks("shot") + CountSinks("unreachable"));
}
