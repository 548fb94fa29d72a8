/*
 * Checks what each layout call on the in-game view leaves active, using the authored canvas
 * without a match around it. The fixture's constructor builds the canvas, gives it a separate
 * clear effect object and initializes the view before a test touches it. The tests then call
 * layout methods and read the outcome back through Shown() and Bullets(), which reduce the object
 * tree to flags and counts. No frame is stepped here, so a layout has to take full effect inside
 * its own call.
 */
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/authoring/IngameAtlas.h"
#include "game/authoring/IngameCanvasBuilder.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LoseResultView.h"
#include "game/views/PlayingView.h"

using Project::IngameView;

namespace {

// The authored in-game canvas on its own.
class IngameViewTest : public Testing::RuntimeTest {
protected:
    // The effect is made first because the canvas builder takes it as an argument. It stays a
    // separate object under the same root, so the tests can read its flag directly.
    IngameViewTest() {
        Engine::SceneObject* root = Make("Ingame");
        effect = Make("ClearEffect", root);
        view = Project::BuildIngameCanvas(Rt(), root, nullptr, effect);
        view->Initialize();
    }

    // Which screens show: home, clear, its effect, lose, any bullet slot, the marker.
    std::vector<bool> Shown() {
        // The flags are each object's own (ActiveSelf), so a view under an inactive parent would
        // still read as showing.
        Project::PlayingView* playing = view->GetPlayingView();
        // One showing slot is enough to make this true, so one slot and six look the same here;
        // Bullets() gives the exact numbers.
        bool slots = false;
        Project::BulletView* bullets = playing->GetBulletView();
        for (std::size_t i = 0; i < bullets->BulletElementCount(); ++i) {
            slots = slots || bullets->BulletElement(i)->Object().ActiveSelf();
        }
        return {view->GetHomeView()->Object().ActiveSelf(),
                view->GetClearResultView()->Object().ActiveSelf(),
                effect->ActiveSelf(),
                view->GetLoseResultView()->Object().ActiveSelf(),
                slots,
                playing->TargetMarker()->Object().ActiveSelf()};
    }
    // Slots showing, and of those, slots loaded.
    std::pair<int, int> Bullets() {
        Project::BulletView* bullets = view->GetPlayingView()->GetBulletView();
        int shown = 0;
        int loaded = 0;
        for (std::size_t i = 0; i < bullets->BulletElementCount(); ++i) {
            // The "on" image is looked at only for slots that show. An image left active inside a
            // hidden slot does not count as loaded.
            Project::BulletElementView* element = bullets->BulletElement(i);
            if (element->Object().ActiveSelf()) {
                ++shown;
                loaded += element->OnImage()->Object().ActiveSelf() ? 1 : 0;
            }
        }
        return {shown, loaded};
    }

    IngameView* view = nullptr;
    Engine::SceneObject* effect = nullptr;
};

}  // namespace

TEST_F(IngameViewTest, EachLayoutPutsTheWholeScreenIntoOneState) {
    auto nothing = [] {};
    // The marker is switched on before the home layout, so the last false below proves that the
    // layout hides it and not that it was never shown.
    view->GetPlayingView()->ShowTargetMarker({10.0f, 10.0f, 0.0f});
    view->SetHomeLayout(nothing, nothing);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false, false}));
    view->SetPlayingLayout(6);
    // The marker stays hidden from the home layout until the first touch.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true, false}));
    view->ShowTargetMarker({10.0f, 10.0f, 0.0f});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true, true}));
    // Slots and marker are both showing at this point, so this step proves that the camera motion
    // layout turns off both.
    view->SetResultCameraMotionLayout();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, false, false}));
    view->SetClearResultLayout(nothing);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, false, false, false}));
    // Coming straight from the clear layout, this also proves that the clear view and its effect
    // are switched off again.
    view->SetLoseResultLayout(nothing);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, false, false}));
    // The playing view's own object is never hidden.
    EXPECT_TRUE(view->GetPlayingView()->Object().ActiveSelf());
}

TEST_F(IngameViewTest, TheCounterShowsEverySlotAndLoadsTheFirstOnes) {
    // The playing layout makes the six slots show. SetBulletNumber() then changes only how many
    // are loaded, which is why the first number of each pair below stays 6.
    view->SetPlayingLayout(6);
    ASSERT_EQ(view->GetPlayingView()->GetBulletView()->BulletElementCount(), 6u);
    // Counts outside 0 to 6 are held to that range: 7 loads 6 slots and -1 loads none. The counts
    // also go down and up again, so a slot that kept its state from the case before would be
    // noticed.
    const struct {
        int count;
        int loaded;
    } cases[] = {{6, 6}, {0, 0}, {3, 3}, {7, 6}, {-1, 0}, {1, 1}};
    for (const auto& c : cases) {
        view->SetBulletNumber(c.count);
        EXPECT_EQ(Bullets(), std::make_pair(6, c.loaded)) << c.count;
    }
    // The loaded ones are the first in display order.
    view->SetBulletNumber(2);
    // With two loaded, index 1 is the last loaded slot and index 2 the first empty one, so these
    // two checks pin the border between them.
    Project::BulletView* bullets = view->GetPlayingView()->GetBulletView();
    EXPECT_TRUE(bullets->BulletElement(1)->OnImage()->Object().ActiveSelf());
    EXPECT_FALSE(bullets->BulletElement(2)->OnImage()->Object().ActiveSelf());
}

TEST_F(IngameViewTest, LayoutsReplaceTheirCallBackAndTheLogoNeverTakesOne) {
    int next = 0;
    int logo = 0;
    // Each layout is set twice with a callback: had the second call added to the first, the
    // listener count would be 2 and one tap would run the action twice.
    view->SetHomeLayout([&] { ++next; }, [&] { ++logo; });
    view->SetHomeLayout([&] { ++next; }, [&] { ++logo; });
    Project::HomeView* home = view->GetHomeView();
    EXPECT_EQ(home->BgButton()->onClick.ListenerCount(), 1u);
    EXPECT_EQ(home->LogoButton()->onClick.ListenerCount(), 0u);
    EXPECT_FALSE(home->LogoButton()->Enabled());
    // The logo's text takes no raycasts either, so besides having no listener it does not catch a
    // tap aimed at what lies behind it.
    EXPECT_FALSE(home->LogoButton()->Object().GetComponent<Engine::UiText>()->raycastTarget);
    home->BgButton()->onClick.Invoke();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(logo, 0);

    view->SetClearResultLayout([&] { ++next; });
    view->SetClearResultLayout([&] { ++next; });
    EXPECT_EQ(view->GetClearResultView()->BgButton()->onClick.ListenerCount(), 1u);
    view->SetLoseResultLayout(nullptr);
    EXPECT_EQ(view->GetLoseResultView()->BgButton()->onClick.ListenerCount(), 0u);
    // A null callback must also remove a listener that is already there, not just add none. A real
    // one is set first to prove that.
    view->SetLoseResultLayout([&] { ++next; });
    view->SetLoseResultLayout(nullptr);
    EXPECT_EQ(view->GetLoseResultView()->BgButton()->onClick.ListenerCount(), 0u);
}

TEST_F(IngameViewTest, TheMarkerFollowsTheFingerAndKeepsItsDepth) {
    view->SetPlayingLayout(6);
    Engine::UiImage* marker = view->GetPlayingView()->TargetMarker();
    // The marker gets a depth of its own, different from the 5 passed in below, so the check on z
    // shows that only x and y are taken from the touch point.
    marker->GetTransform().SetLocalPosition({0.0f, 0.0f, -3.0f});
    for (const glm::vec2 point :
         {glm::vec2(100.0f, 200.0f), glm::vec2(700.0f, 1270.0f), glm::vec2(360.0f, 640.0f)}) {
        view->ShowTargetMarker({point, 5.0f});
        // The centre is read back in screen pixels, the unit of the touch point, so the check
        // covers the whole conversion into canvas space and back.
        const glm::vec2 centre = marker->GetUiRect()->ScreenRect().Center();
        EXPECT_NEAR(centre.x, point.x, 1e-3f);
        EXPECT_NEAR(centre.y, point.y, 1e-3f);
        EXPECT_EQ(marker->GetTransform().LocalPosition().z, -3.0f);
    }
    // Under the finger, it never catches the touch it follows.
    EXPECT_FALSE(marker->raycastTarget);
}

TEST_F(IngameViewTest, TheSpriteCacheComesFromTheInGameAtlas) {
    ASSERT_NE(view->IngameSpriteCache(), nullptr);
    EXPECT_NE(view->IngameSpriteCache()->GetSprite(Project::SPRITE_TARGET_MARKER), nullptr);
}
