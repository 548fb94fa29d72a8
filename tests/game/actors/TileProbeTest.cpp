#include "game/actors/Tile.h"
#include "game/match/MatchFixture.h"
#include "pathfinding/Pathfinder.h"

using Project::Tile;

namespace {

class TileProbeTest : public Testing::MatchTest {
protected:
    void SetUp() override { OpenMatch(); }
    // Long enough for the probe's frame of delay and its queued search.
    void LetProbesRun() { Step(3); }
};

}  // namespace

TEST_F(TileProbeTest, AProbeOnAnIntactBoardKeepsTheTileReachable) {
    Tile* start = TileAt(8, 18);
    start->RefleshGoalReachable();
    EXPECT_EQ(Pathfinder().PendingSearchCount(), 0u);  // it waits a frame first
    LetProbesRun();
    EXPECT_TRUE(start->IsGoalReachable());
    EXPECT_EQ(start->RunningSequenceCount(), 0);
}

TEST_F(TileProbeTest, AProbeThatFindsNoPathToAnyGoalClearsTheFlagForGood) {
    // Close the graph under the legs of row 4: no walk leads from the start area to a goal.
    Pathfinder().AddWorkItem([this] {
        for (int x : {9, 10, 13, 14}) {
            Pathfinder().Graph().SetWalkableAt(x, 4, false);
        }
    });
    Step();
    Tile* cutOff = TileAt(8, 18);
    Tile* belowCut = TileAt(9, 3);
    cutOff->RefleshGoalReachable();
    belowCut->RefleshGoalReachable();
    LetProbesRun();
    EXPECT_FALSE(cutOff->IsGoalReachable());
    EXPECT_TRUE(belowCut->IsGoalReachable());

    // Open again: the probe never sets the flag back.
    Pathfinder().AddWorkItem([this] {
        for (int x : {9, 10, 13, 14}) {
            Pathfinder().Graph().SetWalkableAt(x, 4, true);
        }
    });
    Step();
    cutOff->RefleshGoalReachable();
    LetProbesRun();
    EXPECT_FALSE(cutOff->IsGoalReachable());
}

TEST_F(TileProbeTest, GoalFloorIgnoresTheProbeAndASinkCancelsAPendingOne) {
    Tile* goal = TileAt(8, 2);
    goal->RefleshGoalReachable();
    EXPECT_EQ(goal->RunningSequenceCount(), 0);

    // The sink stops every sequence of the tile, the probe among them.
    Pathfinder().AddWorkItem([this] {
        for (int x : {9, 10, 13, 14}) {
            Pathfinder().Graph().SetWalkableAt(x, 4, false);
        }
    });
    Step();
    Tile* tile = TileAt(8, 18);
    tile->RefleshGoalReachable();
    tile->PlaySink(false);
    LetProbesRun();
    EXPECT_TRUE(tile->IsGoalReachable());
}
