/*
 * Opens real matches and checks what the load makes of a tile pattern: the tiles, the path-finding
 * graph, the goal positions, the enemy spawn points and the view of the camera. The board is built
 * by a work item queued on the path finder, so tiles exist only after that item has run, and one
 * test holds it back to prove the order. Expected positions follow the hexagon grid, where columns
 * lie 0.866 apart and odd columns sit half a tile further along z. Tests that open several stages
 * restart the runtime before each one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Gun.h"
#include "game/actors/Tile.h"
#include "game/app/LayerDef.h"
#include "game/authoring/TileTemplates.h"
#include "game/board/IngameRule.h"
#include "game/board/TilePatternData.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "pathfinding/Pathfinder.h"

using Project::IngameRule;
using Project::IngameScene;
using Project::Tile;
using Project::TilePoint;

namespace {

// Compares each component on its own against the tolerance. The default suits expected values
// written to three decimals, such as 5.196 for 6 * 0.8660.
bool Near(const glm::vec3& a, const glm::vec3& b, float epsilon = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, epsilon));
}

// Adds nothing to the match fixture but gives these tests a suite name of their own.
class BoardConstructionTest : public Testing::MatchTest {};

}  // namespace

// Compares every cell of the pattern with the scene and the graph, then checks the totals. Both
// boards share those totals, so only the starts and the pattern name differ between the cases.
TEST_F(BoardConstructionTest, BothPlayedPatternsBuildTheirTilesGoalsAndGraph) {
    struct Case {
        int stageId;
        const char* pattern;
        // Each entry is x, y and the number of enemies that begin there.
        std::vector<Project::EnemyStartTilePoint> starts;
    };
    const Case cases[] = {
        {1, "Pattern_17x17_Easy3", {{8, 18, 5}}},
        {2, "Pattern_17x17_Easy4", {{8, 17, 5}, {15, 17, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The end of the loop body expects exactly one stage event and one state event, so each
        // case needs a fresh run.
        RestartRuntime();
        OpenMatch(c.stageId);
        IngameScene& scene = Scene();
        ASSERT_NE(scene.TilePatternData(), nullptr);
        EXPECT_EQ(scene.TilePatternData()->Name(), c.pattern);
        EXPECT_EQ(scene.TilePatternWidth(), 24);
        EXPECT_EQ(scene.TilePatternHeight(), 21);
        EXPECT_EQ(scene.EnemyStartTilePoints(), c.starts);

        int inside = 0;
        int outside = 0;
        const Pathfinding::HexGridGraph& graph = Pathfinder().Graph();
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 24; ++x) {
                Tile* tile = scene.GetTile({x, y});
                const auto code = scene.TilePatternData()->GetTileId(x, y);
                const bool floor = code == Project::TileId::Walkable ||
                                   code == Project::TileId::Start || code == Project::TileId::Goal;
                // Blank cells must have no tile, and a goal must have one although it is not
                // drawn. Fatal, because a wrong board would otherwise flood the log with a failure
                // for every cell.
                ASSERT_EQ(tile != nullptr, floor) << x << "," << y;
                // The graph is open exactly under the floor, goal cells included.
                EXPECT_EQ(graph.IsWalkableAt(x, y), floor) << x << "," << y;
                if (tile == nullptr) {
                    continue;
                }
                (tile->TileType() == Project::TileType::Inside ? inside : outside) += 1;
                EXPECT_EQ(tile->Object().Name(),
                          "Tile_" + std::to_string(x) + "_" + std::to_string(y));
                EXPECT_EQ(tile->Object().Parent(), scene.Ground());
                EXPECT_TRUE(Near(tile->GetTransform().Position(),
                                 IngameRule::CalcTilePosition(x, y), 1e-6f));
                EXPECT_EQ(tile->TilePoint(), (TilePoint{x, y}));
                // The collider sits on a direct child, where a shot's ray finds it.
                ASSERT_NE(tile->Collider(), nullptr);
                EXPECT_EQ(tile->Collider()->Object().Parent(), &tile->Object());
                // Goal floor is there to be walked on, never seen.
                EXPECT_EQ(tile->MeshRenderer()->Enabled(),
                          tile->TileType() == Project::TileType::Inside);
            }
        }
        // Start cells count as inside: 135 + 1 on the first board and 134 + 2 on the second. With
        // the 10 goals outside, that makes the 146 open nodes of the graph.
        EXPECT_EQ(inside, 136);
        EXPECT_EQ(outside, 10);
        EXPECT_EQ(graph.WalkableCount(), 146);

        const std::vector<glm::vec3>& goals = scene.GoalPositions();
        ASSERT_EQ(goals.size(), 10u);
        // Goal (6, 2) lies at x 6 * 0.866 = 5.196 and z 2. Its neighbour (7, 2) is in an odd
        // column, hence z 2.5.
        EXPECT_TRUE(Near(goals[0], {5.196f, 0.0f, 2.0f}));
        EXPECT_TRUE(Near(goals[1], {6.062f, 0.0f, 2.5f}));
        for (int i = 0; i < 10; ++i) {
            // Turning each position back into a cell also fixes the order of the list, from x 6 to
            // x 15.
            EXPECT_EQ(IngameRule::CalcTilePoint(goals[static_cast<std::size_t>(i)]),
                      (TilePoint{6 + i, 2}));
        }

        // The gun gets half the width and the width; stage and state are traced.
        EXPECT_EQ(scene.GetGun()->TilePatternWidth(), 24);
        int stages = 0;
        for (const auto& event : events) {
            if (event["event"] == "stage") {
                ++stages;
                EXPECT_EQ(event["stageId"], c.stageId);
                EXPECT_EQ(event["pattern"], c.pattern);
            }
        }
        EXPECT_EQ(stages, 1);
        EXPECT_EQ(CountEvents("state"), 1);  // Home
    }
}

// Odd stage ids get Easy3 and even ones Easy4. Stage 10 shows that the alternation goes on past
// the first few stages.
TEST_F(BoardConstructionTest, StagesAlternateBetweenTheTwoPlayedPatterns) {
    const std::pair<int, const char*> cases[] = {
        {1, "Pattern_17x17_Easy3"},
        {2, "Pattern_17x17_Easy4"},
        {3, "Pattern_17x17_Easy3"},
        {10, "Pattern_17x17_Easy4"},
    };
    for (const auto& [stageId, pattern] : cases) {
        RestartRuntime();
        OpenMatch(stageId);
        EXPECT_EQ(Scene().TilePatternData()->Name(), pattern) << stageId;
    }
}

TEST_F(BoardConstructionTest, TheLoadReachesHomeOnlyOnceTheBoardWorkItemHasRun) {
    // Stops while the match is still loading, because the path finder has to be disabled before
    // the board's work item can run.
    OpenMatchLoading();
    // Hold the path-finding instance back: the board's work item waits in its queue.
    auto* pathfinder = Pathfinding::Pathfinder::Active();
    ASSERT_NE(pathfinder, nullptr);
    pathfinder->SetEnabled(false);
    ASSERT_TRUE(StepUntilEvent("stage"));
    // Earlier fades are already in the trace, so the checks below compare with this count and not
    // with zero.
    const int fadesBefore = CountEvents("fade show start");
    // Gives the load ample time to go on by mistake. Without the steps, the checks below would
    // pass even if the load did not wait.
    Step(30);
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Loading);
    // Exactly one item is waiting, which shows that the load has queued the board and is held up
    // by that alone.
    EXPECT_EQ(pathfinder->PendingWorkItemCount(), 1u);
    EXPECT_EQ(Scene().GetTile({8, 18}), nullptr);
    EXPECT_EQ(CountEvents("fade show start"), fadesBefore);  // the loading screen stays

    pathfinder->SetEnabled(true);
    ASSERT_TRUE(
        StepUntil([this] { return Scene().CurrentState() != IngameScene::State::Loading; }, 5));
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Home);
    EXPECT_NE(Scene().GetTile({8, 18}), nullptr);
    // The home view is up before the loading screen goes.
    EXPECT_TRUE(Scene().GetIngameView()->GetHomeView()->Object().ActiveSelf());
    // One new fade, and it started only after the path finder was enabled again.
    EXPECT_EQ(CountEvents("fade show start"), fadesBefore + 1);
}

// The enemies are spread evenly on a circle of radius 0.25, the first one along positive x. For
// five of them the step is 360 / 5 = 72 degrees, so the second stands at about (7.005, 0, 17.238)
// around the centre (6.928, 0, 17).
TEST_F(BoardConstructionTest, EnemiesOfAStartCellStandOnARingAroundItsCentre) {
    const std::vector<glm::vec3> five = Project::IngameSceneAccess::SpawnPositions({8, 17, 5});
    ASSERT_EQ(five.size(), 5u);
    const glm::vec3 centre{6.928f, 0.0f, 17.0f};
    EXPECT_TRUE(Near(five[0], centre + glm::vec3(0.25f, 0.0f, 0.0f)));
    for (std::size_t i = 0; i < five.size(); ++i) {
        const float a = glm::radians(72.0f * static_cast<float>(i));
        EXPECT_TRUE(Near(five[i], centre + 0.25f * glm::vec3(std::cos(a), 0.0f, std::sin(a)))) << i;
    }
    // Column 15 is odd, so the centre moves to z 17.5, with x 15 * 0.866 = 12.99.
    const std::vector<glm::vec3> odd = Project::IngameSceneAccess::SpawnPositions({15, 17, 5});
    EXPECT_TRUE(Near(odd[0], {12.99f + 0.25f, 0.0f, 17.5f}));
    // A single enemy stands on the centre itself, not on the circle, and a count of zero gives an
    // empty list.
    EXPECT_EQ(Project::IngameSceneAccess::SpawnPositions({3, 3, 1}),
              std::vector<glm::vec3>{IngameRule::CalcTilePosition(3, 3)});
    EXPECT_TRUE(Project::IngameSceneAccess::SpawnPositions({3, 3, 0}).empty());
}

// Two elements have only two orders, so a fair shuffle swaps them in about 1000 of the 2000
// trials. The open bounds of 900 and 1100 lie roughly 4.5 standard deviations away from that.
TEST_F(BoardConstructionTest, ShufflingSwapsTwoElementsHalfTheTimeAndLeavesOneAlone) {
    int swapped = 0;
    constexpr int TRIALS = 2000;
    for (int i = 0; i < TRIALS; ++i) {
        std::vector<int> two{1, 2};
        Project::IngameSceneAccess::Shuffle(two);
        ASSERT_TRUE((two == std::vector<int>{1, 2}) || (two == std::vector<int>{2, 1}));
        swapped += two[0] == 2 ? 1 : 0;
    }
    // Far outside these bounds the shuffle would be biased (the seed fixes the outcome).
    EXPECT_GT(swapped, TRIALS * 45 / 100);
    EXPECT_LT(swapped, TRIALS * 55 / 100);
    std::vector<int> one{7};
    Project::IngameSceneAccess::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> many{1, 2, 3, 4, 5, 6};
    Project::IngameSceneAccess::Shuffle(many);
    // Sorting removes the order, so this check shows only that no element was lost or doubled.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(BoardConstructionTest, TheWholeBoardOfEitherPatternFitsThePortraitViewAboveTheGun) {
    for (int stageId : {1, 2}) {
        RestartRuntime();
        OpenMatch(stageId);
        IngameScene& scene = Scene();
        const Engine::Camera* camera = scene.GameCamera();
        const glm::vec2 screen(Rt().ScreenSize());
        // The limits below depend on the shape of the screen, so the 9 to 16 portrait format is
        // confirmed first.
        EXPECT_NEAR(screen.x / screen.y, 9.0f / 16.0f, 1e-3f);
        // Screen y grows downwards, so the lowest point of the board is the largest y found.
        float lowest = 0.0f;
        for (int y = 0; y < scene.TilePatternHeight(); ++y) {
            for (int x = 0; x < scene.TilePatternWidth(); ++x) {
                if (scene.GetTile({x, y}) == nullptr) {
                    continue;
                }
                // All six corners are projected, since the centre of a tile can be in view while
                // its rim is cut off. The first corner points along x, in line with the column
                // spacing of the grid.
                for (int corner = 0; corner < 6; ++corner) {
                    const float a = glm::radians(60.0f * static_cast<float>(corner));
                    const glm::vec3 point =
                        IngameRule::CalcTilePosition(x, y) +
                        Project::TILE_RADIUS * glm::vec3(std::cos(a), 0.0f, std::sin(a));
                    const glm::vec3 p = camera->WorldToScreenPoint(point);
                    // Fatal, because the screen position of a point behind the camera means
                    // nothing.
                    ASSERT_GT(p.z, 0.0f);
                    EXPECT_GT(p.x, 0.0f) << x << "," << y;
                    EXPECT_LT(p.x, screen.x) << x << "," << y;
                    // Below the bullet counter at the top.
                    EXPECT_GT(p.y, screen.y * 0.12f) << x << "," << y;
                    lowest = std::max(lowest, p.y);
                }
            }
        }
        // The gun sits in the bottom of the view, under the whole board.
        const glm::vec3 gun = camera->WorldToScreenPoint(scene.GetGun()->GetTransform().Position());
        // Compared with the lowest corner of any tile, goal tiles included, so the gun covers no
        // part of the board's height.
        EXPECT_GT(gun.y, lowest);
        EXPECT_LT(gun.y, screen.y);
        // Off to the right, so that it never hides the goal row in the middle.
        EXPECT_GT(gun.x, screen.x * 0.5f);
        EXPECT_LT(gun.x, screen.x);
        // The camera looks up the board, tilted down.
        const glm::vec3 forward = camera->GetTransform().Forward();
        EXPECT_GT(forward.z, 0.0f);
        EXPECT_LT(forward.y, 0.0f);
    }
}

// The tiles are children of the ground, so with no offset, turn or scale on it their local and
// world positions agree. The quaternion lists w first, which makes 1, 0, 0, 0 the identity.
TEST_F(BoardConstructionTest, TheSceneIsAuthoredAtTheOriginWithTheWaterOnItsLayer) {
    OpenMatch();
    IngameScene& scene = Scene();
    for (const Engine::SceneObject* object : {&scene.Object(), scene.Ground()}) {
        EXPECT_EQ(object->GetTransform().Position(), glm::vec3(0.0f));
        EXPECT_EQ(object->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(object->GetTransform().LocalScale(), glm::vec3(1.0f));
    }
    const Engine::SceneObject* water = scene.Object().FindChild("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->Layer(), Project::LayerDef::Water);
    EXPECT_NE(water->GetComponent<Engine::Collider>(), nullptr);
    EXPECT_TRUE(scene.GameCamera()->isMain);
}
