/*
 * Opens matches and checks that the goal cells are marked and that the board can be seen. The
 * first test pairs the marks found under the ground with the goal cells of the pattern by index,
 * so both lists must come in the same order. The visibility test turns the gun and the head-up
 * display into screen rectangles, then projects board points through the match's camera and
 * requires each to be on the screen and outside those rectangles. The other two tests cover the
 * field of view arithmetic, without a scene, and the shape of the pennant's mesh.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/actors/Gun.h"
#include "game/actors/Tile.h"
#include "game/authoring/TileTemplates.h"
#include "game/board/IngameRule.h"
#include "game/board/TileId.h"
#include "game/match/MatchFixture.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/CameraAspectFit.h"
#include "game/views/IngameView.h"
#include "game/views/PlayingView.h"

using Project::IngameRule;

namespace {

// The marks on the goal cells of both played boards, and whether the player can see them.
class GoalMarkerTest : public Testing::MatchTest {
protected:
    // Looks only at direct children of the ground and keeps their order, so a mark parented deeper
    // would not be counted.
    std::vector<Engine::SceneObject*> Markers() {
        std::vector<Engine::SceneObject*> markers;
        Engine::SceneObject* ground = Scene().Ground();
        for (std::size_t i = 0; i < ground->ChildCount(); ++i) {
            if (ground->Child(i)->Name() == "GoalMarker") {
                markers.push_back(ground->Child(i));
            }
        }
        return markers;
    }
    // Scans row by row with x fastest: goals at (9, 0), (10, 0) and (9, 1) come out in that order.
    // The codes are read from the pattern, not from the built tiles or marks, so the list can be
    // held against what the scene contains.
    std::vector<glm::vec3> GoalCells() {
        std::vector<glm::vec3> cells;
        const Project::TilePattern& pattern = *Scene().TilePatternData();
        for (int y = 0; y < pattern.Height(); ++y) {
            for (int x = 0; x < pattern.Width(); ++x) {
                if (pattern.CodeAt(x, y) == static_cast<std::uint8_t>(Project::TileId::Goal)) {
                    cells.push_back(IngameRule::CalcTilePosition(x, y));
                }
            }
        }
        return cells;
    }
    // Where each part of the gun covers the screen.
    std::vector<Engine::FloatRect> GunOnScreen() {
        std::vector<Engine::FloatRect> rects;
        std::vector<Engine::MeshRenderer*> parts;
        Scene().GetGun()->Object().GetComponentsInChildren(parts);
        const Engine::Camera* camera = Scene().GameCamera();
        for (const Engine::MeshRenderer* part : parts) {
            // Projects the corners of the mesh's box rather than its vertices, so the rectangle
            // may take in pixels the part does not draw on. That errs toward calling a point
            // covered.
            const Engine::Bounds bounds =
                part->GetMesh()->GetBounds().Transformed(part->GetTransform().LocalToWorldMatrix());
            glm::vec2 low(1e9f);
            glm::vec2 high(-1e9f);
            // The low three bits of the counter choose max or min on x, y and z: corner 5 is
            // binary 101, so max x, min y, max z. All eight are needed because the view decides
            // which ones end up outermost on the screen.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p((corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z);
                const glm::vec3 s = camera->WorldToScreenPoint(p);
                low = glm::min(low, glm::vec2(s));
                high = glm::max(high, glm::vec2(s));
            }
            rects.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
        }
        return rects;
    }
};

}  // namespace

TEST_F(GoalMarkerTest, EveryGoalCellOfBothBoardsCarriesAMarkThatNoTapCanHit) {
    for (int stageId : {1, 2}) {
        SCOPED_TRACE(stageId);
        RestartRuntime();
        OpenMatch(stageId);
        const std::vector<glm::vec3> goals = GoalCells();
        ASSERT_EQ(goals.size(), 10u);
        const std::vector<Engine::SceneObject*> markers = Markers();
        // Fatal on purpose: the loop indexes markers by positions in goals and would read past the
        // end of a shorter list.
        ASSERT_EQ(markers.size(), goals.size());
        for (std::size_t i = 0; i < goals.size(); ++i) {
            // Exact equality in the ground's local space; it also fails when the marks were
            // created in an order other than the scan order of GoalCells.
            EXPECT_EQ(markers[i]->GetTransform().LocalPosition(), goals[i]) << i;
            EXPECT_TRUE(markers[i]->ActiveInHierarchy());
            std::vector<Engine::MeshRenderer*> renderers;
            markers[i]->GetComponentsInChildren(renderers);
            EXPECT_GE(renderers.size(), 2u);
            for (const Engine::MeshRenderer* renderer : renderers) {
                EXPECT_TRUE(renderer->Enabled());
            }
            // A tap still reaches the goal tile under it.
            std::vector<Engine::Collider*> colliders;
            markers[i]->GetComponentsInChildren(colliders);
            EXPECT_TRUE(colliders.empty());
        }
        // The goal floor itself stays hidden, as before.
        const Project::Tile* goalTile = Scene().GetTile({10, 2});
        ASSERT_NE(goalTile, nullptr);
        EXPECT_EQ(goalTile->TileType(), Project::TileType::Outside);
    }
}

TEST_F(GoalMarkerTest, TheGoalRowAndTheWholeBoardShowUncoveredByTheGunOrTheHudOnEveryScreen) {
    const glm::ivec2 sizes[] = {{720, 1280}, {1080, 2400}, {600, 800}, {1280, 720}, {780, 500}};
    for (int stageId : {1, 2}) {
        for (const glm::ivec2 size : sizes) {
            SCOPED_TRACE(fmt::format("stage {} at {}x{}", stageId, size.x, size.y));
            _platform.SetScreenSize(size);
            RestartRuntime();
            OpenMatch(stageId);
            const Engine::Camera* camera = Scene().GameCamera();
            // Taken before StartPlay, so these rectangles show the gun as it stands when the match
            // has just opened.
            std::vector<Engine::FloatRect> gun = GunOnScreen();
            // The head-up display (the bullets, the stage) must not hide the board either.
            StartPlay();
            std::vector<Engine::FloatRect> hud;
            Project::PlayingView* playing = Scene().GetIngameView()->GetPlayingView();
            Project::BulletView* bullets = playing->GetBulletView();
            for (std::size_t i = 0; i < bullets->BulletElementCount(); ++i) {
                hud.push_back(bullets->BulletElement(i)
                                  ->Object()
                                  .GetComponent<Engine::UiRect>()
                                  ->ScreenRect());
            }
            const Engine::UiText* stage = playing->StageLabel();
            const glm::vec2 centre =
                stage->Object().GetComponent<Engine::UiRect>()->ScreenRect().Center();
            // The scale factor turns the estimated text size from canvas units into screen pixels,
            // the unit of ScreenRect: 100 units at a factor of 1.5 are 150 pixels.
            const glm::vec2 extent =
                stage->EstimateSize() * stage->GetUiRect()->GetCanvas()->ScaleFactor();
            // Boxes the letters around the label's centre instead of taking its whole rectangle,
            // whose empty margin hides nothing. A centre at x 360 and a width of 200 give a left
            // edge at 260.
            hud.push_back(
                {centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f, extent.x, extent.y});
            auto check = [&](const glm::vec3& world, const std::string& what) {
                const glm::vec3 p = camera->WorldToScreenPoint(world);
                // Depth matters too: a point behind the camera can still project to x and y inside
                // the screen.
                EXPECT_GT(p.z, 0.0f) << what;
                EXPECT_GT(p.x, 0.0f) << what;
                EXPECT_LT(p.x, static_cast<float>(size.x)) << what;
                EXPECT_GT(p.y, 0.0f) << what;
                EXPECT_LT(p.y, static_cast<float>(size.y)) << what;
                for (const Engine::FloatRect& part : gun) {
                    EXPECT_FALSE(part.Contains(glm::vec2(p))) << what << " is behind the gun";
                }
                for (const Engine::FloatRect& element : hud) {
                    EXPECT_FALSE(element.Contains(glm::vec2(p))) << what << " is under the HUD";
                }
            };
            // Every corner of every goal cell's mark.
            for (const glm::vec3& goal : GoalCells()) {
                // Corner k lies at 60 * k degrees in the ground plane: corner 0 is one TILE_RADIUS
                // along x, corner 1 half of it along x and about 0.866 of it along z. Checking
                // corners catches a goal cell that is hidden only at its edge.
                for (int corner = 0; corner < 6; ++corner) {
                    const float a = glm::radians(60.0f * static_cast<float>(corner));
                    check(goal + Project::TILE_RADIUS * glm::vec3(std::cos(a), 0.0f, std::sin(a)),
                          fmt::format("goal at {:.1f},{:.1f}", goal.x, goal.z));
                }
            }
            // And the centre of every tile, the legs down to the goals among them.
            Project::IngameScene& scene = Scene();
            for (int y = 0; y < scene.TilePatternHeight(); ++y) {
                for (int x = 0; x < scene.TilePatternWidth(); ++x) {
                    if (scene.GetTile({x, y}) != nullptr) {
                        check(IngameRule::CalcTilePosition(x, y), fmt::format("tile {},{}", x, y));
                    }
                }
            }
        }
    }
    _platform.SetScreenSize({720, 1280});
}

// The field of view is vertical, so tan(fov / 2) * aspect is the visible half width at distance
// one. For 50 degrees at 9:16 that is 0.466 * 0.5625, about 0.262. An aspect of 0.45 needs tan(fov
// / 2) of about 0.583, so roughly 60.5 degrees, to show the same width. From 9:16 upward the angle
// stays at 50, which keeps the visible height.
TEST(CameraAspectFitTest, ATallScreenSeesAsMuchWidthAsTheReferenceAndAWideOneAsMuchHeight) {
    const float reference = 50.0f;
    auto halfWidth = [](float fov, float aspect) {
        return std::tan(glm::radians(fov) * 0.5f) * aspect;
    };
    const float referenceWidth = halfWidth(reference, 9.0f / 16.0f);
    const struct {
        float aspect;
        bool keepsReference;
    } cases[] = {{9.0f / 16.0f, true},
                 {1080.0f / 2400.0f, false},
                 {0.3f, false},
                 {600.0f / 800.0f, true},
                 {1280.0f / 720.0f, true}};
    // A window one pixel wide gets a wide view, never a degenerate one.
    EXPECT_EQ(Project::CameraAspectFit::FieldOfViewFor(reference, 16.0f / 16384.0f), 150.0f);
    for (const auto& c : cases) {
        const float fov = Project::CameraAspectFit::FieldOfViewFor(reference, c.aspect);
        if (c.keepsReference) {
            EXPECT_FLOAT_EQ(fov, reference) << c.aspect;
        } else {
            EXPECT_GT(fov, reference) << c.aspect;
            EXPECT_NEAR(halfWidth(fov, c.aspect), referenceWidth, 1e-5f) << c.aspect;
        }
    }
}

// The pennant is a flag, not a slab: it tapers from the post toward its tail, the tail is forked
// (a notch cut back along its middle), and it ripples out of its plane.
TEST_F(GoalMarkerTest, ThePennantTapersToAForkedTailAndRipples) {
    OpenMatch(1);
    const std::vector<Engine::SceneObject*> markers = Markers();
    ASSERT_FALSE(markers.empty());
    const Engine::SceneObject* pennant = markers.front()->FindChild("Pennant");
    ASSERT_NE(pennant, nullptr);
    const auto& positions = pennant->GetComponent<Engine::MeshRenderer>()->GetMesh()->Positions();
    ASSERT_FALSE(positions.empty());
    float length = 0.0f;
    float heightAtPost = 0.0f;
    float depth = 0.0f;
    // The length has to be known before the tail's vertices can be picked out, hence two passes.
    // In the mesh's own space x runs out from the post, y is height and z is the ripple.
    for (const glm::vec3& p : positions) {
        length = std::max(length, p.x);
        depth = std::max(depth, std::abs(p.z));
        if (p.x < 1e-4f) {
            // Doubling the largest |y| gives the full height for a flag centred on y = 0: a vertex
            // at 0.15 means 0.3.
            heightAtPost = std::max(heightAtPost, std::abs(p.y) * 2.0f);
        }
    }
    float heightAtTail = 0.0f;
    float middleReach = 0.0f;  // how far out the middle of the tail reaches
    for (const glm::vec3& p : positions) {
        if (p.x > length - 1e-4f) {
            heightAtTail = std::max(heightAtTail, std::abs(p.y) * 2.0f);
        }
        // Vertices on the centre line show where the notch ends. Without a fork they would reach
        // the full length; with a length of 0.5 they must stop short of 0.4.
        if (std::abs(p.y) < 1e-4f) {
            middleReach = std::max(middleReach, p.x);
        }
    }
    EXPECT_GT(heightAtPost, 0.2f);
    EXPECT_LT(heightAtTail, heightAtPost * 0.6f);
    EXPECT_LT(middleReach, length * 0.8f) << "no fork in the tail";
    EXPECT_GT(depth, 0.02f) << "flat as a board";
}
