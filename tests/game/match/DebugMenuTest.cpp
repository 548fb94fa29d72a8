/*
 * Drives the debug menu that changes tile durability and looks at the result from several sides:
 * the candidate index, the drawn label, the maximum in IngameRule and the durability of single
 * tiles. One test steps the menu directly through IngameSceneAccess::ClickLogo, the other sends a
 * real touch to the same logo, which has to start play instead. Labels are those of the last drawn
 * frame, so a Step must come between a change and a look at them.
 */
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/actors/Tile.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"

using Project::IngameRule;

namespace {

class DebugMenuTest : public Testing::MatchTest {
protected:
    // The labels the last frame drew, the frame-rate meter's aside.
    std::vector<std::string> Labels() {
        std::vector<std::string> texts;
        for (const auto& label : Rt().GetGui().Labels()) {
            texts.push_back(label.text);
        }
        return texts;
    }
};

}  // namespace

TEST_F(DebugMenuTest, TheDurabilityMenuCyclesItsCandidatesAndUpdatesEveryTile) {
    OpenMatch();
    Project::IngameScene& scene = Scene();
    // Shipped builds never reach the menu: no label, durability off.
    Step();
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(scene.TileDurabilityCandidatesIndex(), -1);
    EXPECT_EQ(TileAt(8, 18)->Durability(), 0.0f);

    // Nine clicks over eight different values: the ninth gives 0.025 again, which proves the wrap.
    // The first click lands on 0.025, while the smallest value, 0.0125, comes last before the
    // wrap.
    const float expected[] = {0.025f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.0125f, 0.025f};
    for (float value : expected) {
        Project::IngameSceneAccess::ClickLogo(scene);
        EXPECT_EQ(IngameRule::TileDurabilityMax(), value);
        EXPECT_EQ(TileAt(8, 18)->Durability(), value);
        EXPECT_EQ(TileAt(10, 10)->Durability(), value);
    }
    Step();
    EXPECT_EQ(Labels(), std::vector<std::string>{"耐久度:0.025"});

    StartPlay();
    Step();
    EXPECT_TRUE(Labels().empty());
}

TEST_F(DebugMenuTest, ATapOnTheTitleLogoFallsThroughToTheHomeViewAndOpensNoMenu) {
    OpenMatch();
    const Engine::UiRect* logo = Scene()
                                     .GetIngameView()
                                     ->GetHomeView()
                                     ->LogoButton()
                                     ->Object()
                                     .GetComponent<Engine::UiRect>();
    const glm::vec2 centre = logo->ScreenRect().Center();
    TouchDown(centre);
    TouchUp(centre);
    Step();
    EXPECT_EQ(Scene().CurrentState(), Project::IngameScene::State::Playing);
    EXPECT_EQ(Scene().TileDurabilityCandidatesIndex(), -1);
    // The tap that started play is no shot.
    Step(3);
    EXPECT_EQ(CountShots(), 0);
}
