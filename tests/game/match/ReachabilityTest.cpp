#include <set>
#include <utility>
#include <vector>

#include "game/actors/Tile.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "pathfinding/Pathfinder.h"

using Project::IngameScene;
using Project::TileLifeState;
using Project::TilePoint;

namespace {

// Shots straight into the scene's work queue: the reachability rules do not care how the tap
// got there, and a burst this way needs no cool time or reload between shots.
class ReachabilityTest : public Testing::MatchTest {
protected:
    void SetUp() override {
        OpenMatch();
        StartPlay();
    }
    void Shoot(TilePoint tilePoint) {
        Project::IngameSceneAccess::RequestShot(Scene(), tilePoint);
        Step();
    }
    TileLifeState LifeAt(int x, int y) { return TileAt(x, y)->TileLifeState(); }
    // The tiles of "sink" events of one cause, in trace order.
    std::vector<std::pair<int, int>> Sunk(const std::string& cause) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& event : events) {
            if (event["event"] == "sink" && event["cause"] == cause) {
                out.emplace_back(event["tile"][0].get<int>(), event["tile"][1].get<int>());
            }
        }
        return out;
    }
};

std::size_t Distinct(const std::vector<std::pair<int, int>>& tiles) {
    return std::set<std::pair<int, int>>(tiles.begin(), tiles.end()).size();
}

// The two-wide legs between the start area and the goal row of Pattern_17x17_Easy3.
constexpr TilePoint LEGS_ROW_4[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

}  // namespace

TEST_F(ReachabilityTest, CuttingTheLastLegSinksEverythingAboveItInTheSameShot) {
    for (int i = 0; i < 3; ++i) {
        Shoot(LEGS_ROW_4[i]);
    }
    EXPECT_TRUE(Sunk("unreachable").empty());
    EXPECT_EQ(CountStanding(true), 136 - 3);
    Shoot(LEGS_ROW_4[3]);

    // The start area and the legs above row 4 went down in that one work item.
    const std::vector<std::pair<int, int>> sunk = Sunk("unreachable");
    EXPECT_EQ(sunk.size(), 136u - 4u - 4u);
    EXPECT_EQ(Distinct(sunk), sunk.size());
    const Pathfinding::HexGridGraph& graph = Pathfinder().Graph();
    for (int y = 5; y < 21; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (const Project::Tile* tile = TileAt(x, y)) {
                EXPECT_EQ(tile->TileLifeState(), TileLifeState::Sinking) << x << "," << y;
                EXPECT_FALSE(graph.IsWalkableAt(x, y)) << x << "," << y;
            }
        }
    }
    // Row 3 still touches the goal row, and the goal floor never sinks.
    for (int x : {9, 10, 13, 14}) {
        EXPECT_EQ(LifeAt(x, 3), TileLifeState::FloatCompleted) << x;
        EXPECT_TRUE(graph.IsWalkableAt(x, 3));
    }
    EXPECT_EQ(CountStanding(true), 4);
    EXPECT_EQ(CountStanding(false), 10);
    EXPECT_EQ(graph.WalkableCount(), 14);
    EXPECT_EQ(Scene().BulletNumber(), 2);
}

TEST_F(ReachabilityTest, ARegionStaysWhileOneStandingPathReachesAGoalEvenUnderAnEnemy) {
    // The last connection has an enemy on it: the search does not care who stands where.
    Scene().RideTile({14, 4});
    Scene().RideTile({14, 5});
    for (int i = 0; i < 3; ++i) {
        Shoot(LEGS_ROW_4[i]);
    }
    EXPECT_TRUE(Sunk("unreachable").empty());
    EXPECT_EQ(CountStanding(true), 133);
    EXPECT_EQ(LifeAt(8, 18), TileLifeState::FloatCompleted);
}

TEST_F(ReachabilityTest, TheFirstOfTwoNeighboursInOneCutOffRegionSinksItAndTheSecondFindsWalls) {
    Shoot({10, 4});
    Shoot({13, 4});
    Shoot({14, 4});
    // (9, 4) is in an odd column: its upper-right neighbour p4 (10, 5) and the cell above it,
    // p5 (9, 5), both lie in the region this shot cuts off; p4 comes first.
    Shoot({9, 4});
    const std::vector<std::pair<int, int>> sunk = Sunk("unreachable");
    ASSERT_FALSE(sunk.empty());
    EXPECT_EQ(sunk.front(), std::make_pair(10, 5));
    EXPECT_EQ(sunk.size(), 128u);
    EXPECT_EQ(Distinct(sunk), sunk.size());
    EXPECT_EQ(LifeAt(9, 5), TileLifeState::Sinking);
}

TEST_F(ReachabilityTest, TheSpreadIsDepthFirstInTheNeighbourOrder) {
    for (const TilePoint& leg : LEGS_ROW_4) {
        Shoot(leg);
    }
    // From (14, 5), the first neighbour of the last shot (14, 4) that is cut off: p0 (13, 4) is
    // sinking, p1 (14, 4) too, p2 (15, 4) is water, p3 (13, 5) is the next standing tile.
    const std::vector<std::pair<int, int>> sunk = Sunk("unreachable");
    ASSERT_GE(sunk.size(), 4u);
    EXPECT_EQ(sunk[0], std::make_pair(14, 5));
    EXPECT_EQ(sunk[1], std::make_pair(13, 5));
    EXPECT_EQ(sunk[2], std::make_pair(14, 6));
    EXPECT_EQ(sunk[3], std::make_pair(13, 6));
}

TEST_F(ReachabilityTest, NeighboursOffTheBoardOnWaterOnGoalsOrSinkingChangeNothing) {
    // A corner of the board: neighbours off the edge of the array and on blank water.
    Shoot({18, 20});
    // Beside the goal row: neighbours on goal floor.
    Shoot({9, 3});
    // Next to a sinking tile.
    Shoot({18, 19});
    EXPECT_TRUE(Sunk("unreachable").empty());
    EXPECT_EQ(Sunk("shot").size(), 3u);
    EXPECT_EQ(CountStanding(true), 133);
    EXPECT_EQ(CountStanding(false), 10);
}

TEST_F(ReachabilityTest, AShotAtGoalFloorSpendsTheBulletButTheGoalStays) {
    // Taps never get here (the tap refuses goal floor); the work item itself refuses it too.
    Pathfinder().AddWorkItem([this] {
        Project::IngameSceneAccess::RemoveTileByShot(Scene(), {8, 2});
    });
    Step();
    EXPECT_EQ(Scene().BulletNumber(), 5);
    EXPECT_EQ(LifeAt(8, 2), TileLifeState::FloatCompleted);
    EXPECT_TRUE(Pathfinder().Graph().IsWalkableAt(8, 2));
    EXPECT_TRUE(Sunk("shot").empty());
}

TEST_F(ReachabilityTest, TheSpreadFindsTheGoalsThroughAOneCellWideColumnAndItsCutSinksAll) {
    // Leave the start area one way down: the single column x = 14 over rows 3 to 5.
    for (const TilePoint cell : {TilePoint{9, 4}, TilePoint{10, 4}, TilePoint{13, 3},
                                 TilePoint{13, 4}, TilePoint{13, 5}}) {
        Shoot(cell);
    }
    EXPECT_TRUE(Sunk("unreachable").empty());
    // A shot far up the board floods its neighbours; every one of them gets through.
    Shoot({7, 10});
    ASSERT_EQ(Sunk("shot").size(), 6u);
    EXPECT_TRUE(Sunk("unreachable").empty());
    EXPECT_EQ(LifeAt(14, 5), TileLifeState::FloatCompleted);

    Project::IngameSceneAccess::SetReload(Scene(), 6, 0.0f);
    Shoot({14, 4});
    EXPECT_EQ(LifeAt(14, 5), TileLifeState::Sinking);
    EXPECT_EQ(LifeAt(12, 10), TileLifeState::Sinking);
    EXPECT_EQ(LifeAt(14, 3), TileLifeState::FloatCompleted);  // it still touches the goal row
    // Only the row that touches the goal row still stands.
    for (int y = 4; y < 21; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (TileAt(x, y) != nullptr) {
                EXPECT_NE(LifeAt(x, y), TileLifeState::FloatCompleted) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Sunk("unreachable").size() + 7u + CountStanding(true), 136u);
    EXPECT_EQ(CountStanding(true), 3);
}
