#include "game/actors/Tile.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"

using Project::TileLifeState;

namespace {

class TileRecoveryTest : public Testing::MatchTest {};

}  // namespace

TEST_F(TileRecoveryTest, TheDormantRecoveryCheckFloatsSunkTilesBackOnceTheyMay) {
    OpenMatch();
    StartPlay();
    Project::IngameSceneAccess::RequestShot(Scene(), {10, 10});
    Step();
    Project::Tile* tile = TileAt(10, 10);
    // The match never runs the check itself: sunk stays sunk.
    StepSeconds(3.0);
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::SinkCompleted);
    ASSERT_TRUE(tile->IsRecoveryEnabled());

    Project::IngameSceneAccess::CheckTileRecovery(Scene());
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::Floating);
    StepSeconds(1.3);
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::FloatCompleted_RequirePostProcess);
    // The post-processing comes every 0.25 s of calls; the first call above counted too.
    int calls = 0;
    while (tile->TileLifeState() != TileLifeState::FloatCompleted && calls < 100) {
        Project::IngameSceneAccess::CheckTileRecovery(Scene());
        Step();
        ++calls;
    }
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::FloatCompleted);
    EXPECT_GE(calls, 13);
    EXPECT_LE(calls, 14);
}
