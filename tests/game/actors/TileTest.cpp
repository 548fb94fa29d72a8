/*
 * Drives tiles made from the real templates through stepping, cracking, sinking and floating back,
 * and reads the results off the tile, its collider and its material. MakeTile builds a tile under
 * a bare ground object; the fixture's Step then advances frames, which move the sinks, floats and
 * timers along. The durability setting lives in IngameRule and is shared by the tiles: a tile
 * takes the value in force when it is initialised, so a test sets it before making the tile.
 */
#include <memory>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Tile.h"
#include "game/authoring/TileTemplates.h"
#include "game/board/IngameRule.h"

using Project::IngameRule;
using Project::Tile;
using Project::TileLifeState;
using Project::TileType;

namespace {

// One tile from the real template, on its own: no scene to lend it effects.
class TileTest : public Testing::RuntimeTest {
protected:
    // Templates must be registered before MakeTile instantiates them by path. Durability is reset
    // here and again in the destructor because IngameRule keeps it outside the fixture, and a
    // value left over would change the next test's tiles.
    TileTest() {
        IngameRule::ResetTileDurability();
        Project::RegisterTileTemplates(Rt());
        ground = Make("Ground");
    }
    ~TileTest() override { IngameRule::ResetTileDurability(); }

    // The tile is placed on its board position before Initialize runs. Tiles made with the default
    // point share one position, which is harmless as each test looks at one tile at a time.
    Tile* MakeTile(TileType type = TileType::Inside, Project::TilePoint point = {2, 3}) {
        Engine::SceneObject* object = Rt().GetResources().Instantiate(
            type == TileType::Inside ? Project::INSIDE_TILE_TEMPLATE_PATH
                                     : Project::OUTSIDE_TILE_TEMPLATE_PATH,
            ground);
        Tile* tile = object->GetComponent<Tile>();
        object->GetTransform().SetLocalPosition(IngameRule::CalcTilePosition(point));
        tile->Initialize(type, point, nullptr);
        return tile;
    }
    // The crack is recognised by the material's name, so a renamed material has to be renamed here
    // too.
    bool ShowsCracked(const Tile* tile) {
        return tile->MeshRenderer()->GetMaterial()->name == "GlassCracked";
    }

    Engine::SceneObject* ground = nullptr;
};

}  // namespace

TEST_F(TileTest, InitializeNamesTheTileAndHidesOnlyGoalFloor) {
    const Tile* inside = MakeTile(TileType::Inside, {0, 0});
    EXPECT_EQ(inside->Object().Name(), "Tile_0_0");
    EXPECT_TRUE(inside->MeshRenderer()->Enabled());
    EXPECT_EQ(inside->Durability(), 0.0f);
    EXPECT_EQ(inside->BaseLocalPosition(), IngameRule::CalcTilePosition(0, 0));

    // Changed between the two tiles, so the goal tile shows that Initialize picks up the current
    // value: 0.3 here, against 0 after the reset.
    IngameRule::ChangeTileDurability(0.3f);
    const Tile* goal = MakeTile(TileType::Outside, {3, 12});
    EXPECT_EQ(goal->Object().Name(), "Tile_3_12");
    EXPECT_FALSE(goal->MeshRenderer()->Enabled());
    EXPECT_TRUE(goal->Collider()->Enabled());
    EXPECT_EQ(goal->Durability(), 0.3f);
    EXPECT_EQ(goal->TileLifeState(), TileLifeState::FloatCompleted);
    EXPECT_TRUE(goal->IsGoalReachable());
}

TEST_F(TileTest, TheTileStaysSteppedUntilEveryEnemyThatSteppedOnItHasLeft) {
    // '+' is an enemy stepping on, '-' one leaving; after each, whether the tile is stepped.
    struct Case {
        const char* marks;
        const char* stepped;
    };
    const Case cases[] = {
        {"+-", "10"},
        {"++-", "111"},
        {"++--", "1110"},
        {"+-+-", "1010"},
        // A leave without a mark neither goes below nothing nor frees a later step.
        {"-+", "01"},
        {"+--+", "1001"},
        {"+---++-", "1000111"},
    };
    // Each case gets a fresh tile, so marks do not carry over. For "+---++-" the count runs 1, 0,
    // 0, 0, 1, 2, 1, which reads "1000111": the two spare leaves in the middle are dropped rather
    // than owed.
    for (const Case& c : cases) {
        Tile* tile = MakeTile();
        std::string stepped;
        for (const char* mark = c.marks; *mark != '\0'; ++mark) {
            if (*mark == '+') {
                tile->Step();
            } else {
                tile->CancelStep();
            }
            stepped += tile->IsStepped() ? '1' : '0';
        }
        EXPECT_EQ(stepped, c.stepped) << c.marks;
    }
}

TEST_F(TileTest, CrackSpendsAFrameOfDurabilityAndShowsTheCrackOnceAtHalf) {
    IngameRule::ChangeTileDurability(1.0f);
    Tile* tile = MakeTile();
    const struct {
        float durability;
        bool cracked;
    } steps[] = {{0.75f, false}, {0.5f, true}, {0.25f, true}, {0.0f, true}, {0.0f, true}};
    for (const auto& step : steps) {
        // One frame of 0.25 s, and Crack takes that frame's time off. From 1.0 the durability
        // falls to 0.75, 0.5, 0.25 and 0, and the fifth call stays at 0. The crack appears at
        // exactly 0.5, so the half itself counts as cracked.
        Step(1, 0.25);
        tile->Crack();
        EXPECT_FLOAT_EQ(tile->Durability(), step.durability);
        EXPECT_EQ(ShowsCracked(tile), step.cracked) << step.durability;
    }
}

TEST_F(TileTest, CrackLeavesGoalFloorSinkingTilesAndDurabilityOffAlone) {
    // Gives the current frame a length of 0.25 s, so a Crack that did take effect would show as a
    // clear drop in the checks below.
    Step(1, 0.25);
    Tile* off = MakeTile();
    off->Crack();
    EXPECT_EQ(off->Durability(), 0.0f);
    EXPECT_FALSE(ShowsCracked(off));

    IngameRule::ChangeTileDurability(1.0f);
    Tile* goal = MakeTile(TileType::Outside);
    goal->Crack();
    EXPECT_EQ(goal->Durability(), 1.0f);
    Tile* sinking = MakeTile();
    sinking->PlaySink(false);
    sinking->Crack();
    EXPECT_EQ(sinking->Durability(), 1.0f);
    EXPECT_FALSE(ShowsCracked(sinking));
}

TEST_F(TileTest, ASinkHoldsThenGoesHalfAUnitDownAndEndsWithoutItsCollider) {
    Tile* tile = MakeTile();
    const glm::vec3 start = tile->GetTransform().LocalPosition();
    tile->PlaySink(false);
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::Sinking);
    int held = 0;
    // The mesh is hidden when the hold ends, which marks the start of the way down. 0.125 s is 7.5
    // frames, so the hold ends on the eighth. The bound of 100 keeps a tile that never hides from
    // hanging the test.
    while (tile->MeshRenderer()->Enabled() && held < 100) {
        EXPECT_EQ(tile->GetTransform().LocalPosition(), start);
        Step();
        ++held;
    }
    EXPECT_EQ(held, 8);  // 0.125 s of 1/60 s frames
    // Linear, and at the bottom one frame before it counts as sunk.
    int frames = 0;
    float previous = tile->GetTransform().LocalPosition().y;
    while (tile->TileLifeState() == TileLifeState::Sinking && frames < 200) {
        EXPECT_TRUE(tile->Collider()->Enabled());
        EXPECT_FALSE(tile->IsRecoveryEnabled());
        const float y = tile->GetTransform().LocalPosition().y;
        EXPECT_LE(y, previous);
        previous = y;
        Step();
        ++frames;
    }
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::SinkCompleted);
    // The last height read while the tile was still Sinking: it had reached the bottom before its
    // state changed.
    EXPECT_NEAR(previous, start.y - 0.5f, 1e-5f);
    EXPECT_NEAR(frames, 72, 1);  // 1.2 s, plus the frame at the bottom
    EXPECT_FALSE(tile->Collider()->Enabled());
    EXPECT_FALSE(ShowsCracked(tile));
}

TEST_F(TileTest, OnlyAShotTileWithDurabilityOnShowsTheCrackWhenItSinks) {
    const struct {
        float durability;
        bool playCrack;
        bool cracked;
    } cases[] = {{0.0f, true, false}, {0.2f, true, true}, {0.2f, false, false}};
    for (const auto& c : cases) {
        IngameRule::ChangeTileDurability(c.durability);
        Tile* tile = MakeTile();
        // Both conditions are needed: with durability 0 the flag is ignored, and with 0.2 a false
        // flag leaves the plain material.
        tile->PlaySink(c.playCrack);
        EXPECT_EQ(ShowsCracked(tile), c.cracked) << c.durability << " " << c.playCrack;
    }
}

TEST_F(TileTest, TheSunkTimeCountsToOneSecondAndThenTheTileMayFloatBack) {
    IngameRule::ChangeTileDurability(0.2f);
    Tile* tile = MakeTile();
    // Set apart from the 0.2 the tile was made with, so the check after the float can tell a kept
    // value from a restored one.
    tile->SetDurability(0.05f);
    tile->PlaySink(true);
    while (tile->TileLifeState() == TileLifeState::Sinking) {
        Step();
    }
    EXPECT_EQ(tile->SinkCompletedTimer(), 0.0f);
    Step(30);
    EXPECT_NEAR(tile->SinkCompletedTimer(), 0.5f, 1e-4f);
    EXPECT_FALSE(tile->IsRecoveryEnabled());
    // 30 and 40 frames make about 1.17 s, yet the timer stops at exactly 1.
    Step(40);
    EXPECT_EQ(tile->SinkCompletedTimer(), 1.0f);
    EXPECT_TRUE(tile->IsRecoveryEnabled());

    tile->PlayFloating();
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::Floating);
    EXPECT_TRUE(tile->MeshRenderer()->Enabled());
    EXPECT_FALSE(ShowsCracked(tile));
    EXPECT_FALSE(tile->IsRecoveryEnabled());
    // 72 frames are 1.2 s: the tile is back at rest, but its state changes one frame later, as
    // with the sink.
    Step(72);
    EXPECT_EQ(tile->GetTransform().LocalPosition(), tile->BaseLocalPosition());
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::Floating);
    Step();
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::FloatCompleted_RequirePostProcess);
    EXPECT_TRUE(tile->Collider()->Enabled());
    EXPECT_EQ(tile->Durability(), 0.05f);  // floating does not restore it
    tile->PostProcessOnFloatCompleted();
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::FloatCompleted);

    // The timer is never reset: the next sink is ready to recover at once.
    tile->PlaySink(false);
    // The timer already stands at its full second, so this shows that recovery also needs the sink
    // to be over.
    EXPECT_FALSE(tile->IsRecoveryEnabled());
    while (tile->TileLifeState() == TileLifeState::Sinking) {
        Step();
    }
    EXPECT_TRUE(tile->IsRecoveryEnabled());
}

TEST_F(TileTest, ASinkCutsAFloatShortAndGoesDownFromWhereItStood) {
    Tile* tile = MakeTile();
    tile->ForceSink();
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::SinkCompleted);
    EXPECT_FALSE(tile->Collider()->Enabled());
    EXPECT_TRUE(tile->MeshRenderer()->Enabled());  // a forced sink leaves the mesh alone
    // Puts the tile by hand at the depth where a played sink ends, so the float has half a unit to
    // climb.
    tile->GetTransform().SetLocalPosition(tile->BaseLocalPosition() + glm::vec3(0, -0.5f, 0));
    tile->PlayFloating();
    Step(36);
    const float halfway = tile->GetTransform().LocalPosition().y;
    tile->PlaySink(false);
    // Well past the 8 frames of hold and about 72 of movement. The drop is measured from where the
    // float was cut: a tile caught 0.2 below its base would end 0.7 below, not 0.5.
    Step(200);
    EXPECT_EQ(tile->TileLifeState(), TileLifeState::SinkCompleted);
    EXPECT_NEAR(tile->GetTransform().LocalPosition().y, halfway - 0.5f, 1e-5f);
}
