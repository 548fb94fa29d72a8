#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "game/actors/Tile.h"
#include "game/app/AppTestFixture.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/hints/HintMarker.h"
#include "game/hints/HintPlanBook.h"
#include "game/match/MatchFixture.h"

using Project::HintMarker;
using Project::IngameScene;
using Project::TilePoint;

namespace {

class HintMarkerTest : public Testing::MatchTest {
protected:
    HintMarker& Marker() {
        Engine::SceneObject* ring = Scene().Object().FindChild("HintRing");
        EXPECT_NE(ring, nullptr);
        return *ring->GetComponent<HintMarker>();
    }
    // The plan the build wrote for a board.
    std::vector<Project::HintShot> Plan(const std::string& board) {
        std::ifstream in(Testing::BuiltAssets() / "Common/Data/Hints/HintPlans.json");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto book = Project::HintPlanBook::Parse(text.str(), error);
        EXPECT_TRUE(book.has_value()) << error;
        const auto* plan = book ? book->Find(board) : nullptr;
        EXPECT_NE(plan, nullptr) << board;
        return plan != nullptr ? *plan : std::vector<Project::HintShot>{};
    }
    Project::CommonData& Common() { return *Project::SceneManager::Instance()->GetCommonData(); }
    // Loses the match in play: nothing is shot, an enemy walks to a goal; then the lose view
    // is tapped and the match loads again.
    void LoseAndReload() {
        StartPlay();
        ASSERT_TRUE(StepUntil(
            [this] { return Scene().CurrentState() == IngameScene::State::LoseResult; }, 60 * 30));
        StepSeconds(3.0);
        const glm::vec2 screen(Rt().ScreenSize());
        TouchDown(screen * 0.5f);
        TouchUp(screen * 0.5f);
        const int clears = CountEvents("fade hide end");
        ASSERT_TRUE(StepUntilEvent("state", "state", "Home", 60 * 10));
        // The loading screen goes under a fade of its own after the home view is ready.
        ASSERT_TRUE(
            StepUntil([this, clears] { return CountEvents("fade hide end") >= clears + 2; }));
        StepSeconds(0.5);
    }
    void ShootAndWait(TilePoint tile) {
        const int shots = CountShots();
        TapTile(tile);
        ASSERT_TRUE(StepUntil([this, shots] { return CountShots() > shots; }, 30));
        StepSeconds(0.35);  // past the cool time
    }
};

}  // namespace

TEST_F(HintMarkerTest, OnStageOneTheRingMarksThePlanUntilTheFirstShot) {
    OpenMatch(1);
    const auto plan = Plan("Pattern_17x17_Easy3");
    ASSERT_FALSE(plan.empty());
    // Ready on the home view already: read during the load.
    EXPECT_TRUE(Marker().IsShowing());
    EXPECT_EQ(Marker().MarkedTile(), plan[0].tile);
    StartPlay();
    Step();
    EXPECT_TRUE(Marker().IsShowing());
    // Any first shot ends the stage-1 hint, planned tile or not.
    ShootAndWait({10, 10});
    EXPECT_FALSE(Marker().IsShowing());
    StepSeconds(2.0);
    EXPECT_FALSE(Marker().IsShowing());
    EXPECT_FALSE(Marker().MarkedTile().has_value());
}

TEST_F(HintMarkerTest, TheRingSitsOnItsTileAndPulses) {
    OpenMatch(1);
    const auto plan = Plan("Pattern_17x17_Easy3");
    ASSERT_TRUE(Marker().IsShowing());
    const glm::vec3 tile =
        TileAt(plan[0].tile.x, plan[0].tile.y)->Object().GetTransform().Position();
    const glm::vec3 ring = Marker().Object().GetTransform().Position();
    EXPECT_FLOAT_EQ(ring.x, tile.x);
    EXPECT_FLOAT_EQ(ring.z, tile.z);
    EXPECT_GT(ring.y, tile.y);
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {  // more than one 0.8 s pulse
        Step();
        const float scale = Marker().Object().GetTransform().LocalScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
    }
    EXPECT_GE(smallest, 1.0f - 1e-4f);
    EXPECT_LE(largest, 1.18f + 1e-4f);
    EXPECT_GT(largest - smallest, 0.15f);
}

TEST_F(HintMarkerTest, LaterStagesShowNoHintUntilTwoLossesInARow) {
    OpenMatch(2);
    EXPECT_FALSE(Marker().IsShowing());
    LoseAndReload();
    EXPECT_EQ(Common().lossesInARow, 1);
    EXPECT_FALSE(Marker().IsShowing());
    LoseAndReload();
    EXPECT_EQ(Common().lossesInARow, 2);
    // The third try on the stage: the ring follows the plan tile by tile, then goes.
    const auto plan = Plan("Pattern_17x17_Easy4");
    ASSERT_TRUE(Marker().IsShowing());
    EXPECT_EQ(Marker().MarkedTile(), plan[0].tile);
    StartPlay();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        ASSERT_EQ(Marker().MarkedTile(), plan[i].tile) << "shot " << i;
        ShootAndWait(plan[i].tile);
    }
    EXPECT_FALSE(Marker().IsShowing());
    // The plan wins, and a win ends the streak.
    ASSERT_TRUE(StepUntil(
        [this] { return Scene().CurrentState() == IngameScene::State::WinResult; }, 60 * 20));
    Step();
    EXPECT_EQ(Common().lossesInARow, 0);
}

TEST_F(HintMarkerTest, LossesOnAnotherBoardDoNotCountForTheStage) {
    OpenMatch(2);
    // Two lost in a row on a board of the select just before: not this stage's board.
    Common().lossesInARow = 2;
    Common().lossesBoard = "Pattern_17x17_Easy3";
    LoseAndReload();
    EXPECT_EQ(Common().lossesInARow, 1);
    EXPECT_EQ(Common().lossesBoard, "Pattern_17x17_Easy4");
    EXPECT_FALSE(Marker().IsShowing()) << "one loss on the stage's own board";
    LoseAndReload();
    EXPECT_EQ(Common().lossesInARow, 2);
    EXPECT_TRUE(Marker().IsShowing());
}

TEST_F(HintMarkerTest, TheRingGoesOncePlayIsPastThePlan) {
    OpenMatch(1);
    // A hint that does not end at the first shot.
    Common().lossesInARow = 2;
    Common().lossesBoard = "Pattern_17x17_Easy3";
    StartPlay();
    Step();
    ASSERT_TRUE(Marker().IsShowing());
    StepSeconds(0.5);
    // Nothing shot: the plan's last shot time plus the grace goes by.
    const auto plan = Plan("Pattern_17x17_Easy3");
    StepSeconds(plan.back().time + 5.0);
    EXPECT_FALSE(Marker().IsShowing());
}

TEST(HintPlanBookTest, OnlyPlansOfShotsAreRead) {
    std::string error;
    const auto book = Project::HintPlanBook::Parse(
        R"({"A": [{"tile": [1, 2], "time": 0.5}, {"tile": [3, 4], "time": 1}], "B": []})", error);
    ASSERT_TRUE(book.has_value()) << error;
    const auto* plan = book->Find("A");
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->size(), 2u);
    EXPECT_EQ((*plan)[1].tile, (TilePoint{3, 4}));
    EXPECT_EQ((*plan)[0].time, 0.5);
    EXPECT_EQ(book->Find("B"), nullptr);  // no winning plan: nothing to hint
    EXPECT_EQ(book->Find("C"), nullptr);
    for (const char* bad :
         {"", "[]", R"({"A": 3})", R"({"A": [{"tile": [1], "time": 0}]})",
          R"({"A": [{"tile": [1, 2]}]})", R"({"A": [{"tile": [1.5, 2], "time": 0}]})"}) {
        EXPECT_FALSE(Project::HintPlanBook::Parse(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
    }
}
