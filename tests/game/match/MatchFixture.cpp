/*
 * Brings the app from its boot scene to a match in play and feeds it touches, so that tests act on
 * it as a player would. Opening stops as soon as the match scene exists, sets the stage before the
 * match reads it, then steps on to the home view. Each touch is queued on the platform and
 * followed by one step. The helpers find the scene anew on each call, so they need it loaded.
 */
#include "game/match/MatchFixture.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/actors/Tile.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/board/IngameRule.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/IngameView.h"
#include "game/views/PlayingView.h"
#include "pathfinding/Pathfinder.h"

namespace Testing {

// The durability is reset on both sides of a test, so a value changed in one does not reach the
// next.
MatchTest::MatchTest() {
    Project::IngameRule::ResetTileDurability();
}

MatchTest::~MatchTest() {
    Project::IngameRule::ResetTileDurability();
}

void MatchTest::OpenMatch(int stageId) {
    OpenMatchLoading(stageId);
    // Both conditions count: the state says the match is ready, the second fade end that nothing
    // covers the home view.
    ASSERT_TRUE(StepUntil([this] {
        return Scene().CurrentState() == Project::IngameScene::State::Home &&
               CountEvents("fade hide end") >= 2;
    }));
}

void MatchTest::OpenMatchLoading(int stageId) {
    // Through the boot scene, as the app starts: the order in which the app frame and the
    // match run within a frame is then the app's own.
    Open("Boot");
    ASSERT_TRUE(StepUntil([this] { return Rt().GetScenes().FindLoaded("Ingame") != nullptr; }));
    // The boot scene has read the save by now; the match reads the stage a frame into its load.
    ASSERT_EQ(Scene().CurrentState(), Project::IngameScene::State::Loading);
    // Still null means the stage has not been read, so the id set below takes effect.
    ASSERT_EQ(Scene().TilePatternData(), nullptr);
    Project::SceneManager::Instance()->GetCommonData()->stageId = stageId;
}

void MatchTest::StartPlay() {
    const glm::vec2 screen(Rt().ScreenSize());
    TouchDown(screen * 0.5f);
    TouchUp(screen * 0.5f);
    ASSERT_TRUE(StepUntil(
        [this] { return Scene().CurrentState() == Project::IngameScene::State::Playing; }, 5));
}

// EXPECT, as a fatal ASSERT needs a function returning void. The scene must be loaded by now,
// since the pointer is used next.
Project::IngameScene& MatchTest::Scene() {
    Engine::Scene* scene = Rt().GetScenes().FindLoaded("Ingame");
    EXPECT_NE(scene, nullptr);
    return *scene->FindRoot("Ingame")->GetComponent<Project::IngameScene>();
}

Pathfinding::Pathfinder& MatchTest::Pathfinder() {
    return *Pathfinding::Pathfinder::Active();
}

// Null for a cell without a tile.
Project::Tile* MatchTest::TileAt(int x, int y) {
    return Scene().GetTile({x, y});
}

glm::vec2 MatchTest::TileScreenPoint(Project::TilePoint tilePoint) {
    // The board's cells all lie in front of the game camera.
    return Scene().TileScreenPoint(tilePoint).value();
}

void MatchTest::Touch(int kind, glm::vec2 point) {
    Engine::InputEvent event;
    event.kind = static_cast<Engine::InputEvent::Kind>(kind);
    event.position = point;
    _platform.QueueInput(event);
    Step();
}

void MatchTest::TouchDown(glm::vec2 point) {
    Touch(static_cast<int>(Engine::InputEvent::Kind::TouchDown), point);
}

void MatchTest::TouchMove(glm::vec2 point) {
    Touch(static_cast<int>(Engine::InputEvent::Kind::TouchMove), point);
}

void MatchTest::TouchUp(glm::vec2 point) {
    Touch(static_cast<int>(Engine::InputEvent::Kind::TouchUp), point);
}

// The point is taken once, so press and release match even if the view shifts between.
void MatchTest::TapTile(Project::TilePoint tilePoint) {
    const glm::vec2 point = TileScreenPoint(tilePoint);
    TouchDown(point);
    TouchUp(point);
}

void MatchTest::StepSeconds(double seconds) {
    // Rounds to the nearest frame: 0.65 s gives 39.5, cut to 39.
    Step(static_cast<int>(seconds * 60.0 + 0.5));
}

int MatchTest::CountSinks(const std::string& cause) const {
    int count = 0;
    for (const auto& event : events) {
        // The name is tested first, so the cause is read only from sink events.
        count += event["event"] == "sink" && event["cause"] == cause ? 1 : 0;
    }
    return count;
}

int MatchTest::ShownLoadedBullets() {
    Project::BulletView* bullets = Scene().GetIngameView()->GetPlayingView()->GetBulletView();
    int shown = 0;
    for (std::size_t i = 0; i < bullets->BulletElementCount(); ++i) {
        Project::BulletElementView* element = bullets->BulletElement(i);
        shown += element->Object().ActiveInHierarchy() &&
                         element->OnImage()->Object().ActiveInHierarchy()
                     ? 1
                     : 0;
    }
    return shown;
}

int MatchTest::CountStanding(bool inside) {
    int count = 0;
    Project::IngameScene& scene = Scene();
    for (int y = 0; y < scene.TilePatternHeight(); ++y) {
        for (int x = 0; x < scene.TilePatternWidth(); ++x) {
            const Project::Tile* tile = scene.GetTile({x, y});
            // With `inside` false this counts the standing tiles of every other type.
            if (tile != nullptr &&
                tile->TileLifeState() == Project::TileLifeState::FloatCompleted &&
                (tile->TileType() == Project::TileType::Inside) == inside) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace Testing
