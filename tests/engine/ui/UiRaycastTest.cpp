/*
 * Checks which graphics lie under a screen point and in what order. The event system returns hits
 * from front to back, the reverse of paint order: canvases by sorting order first, then the
 * hierarchy inside each one. The tests stack overlapping graphics over one point and compare the
 * names. Raycasts read the scene as it stands, so no frame is stepped.
 */
#include <string>
#include <vector>

#include "UiTestHelpers.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

using namespace Engine;
using Testing::PlaceAt;

namespace {

// Screen = reference resolution, so canvas units are pixels.
class UiRaycastTest : public Testing::RuntimeTest {
protected:
    UiRaycastTest() {
        _platform.SetScreenSize({1080, 1920});
        events = Make("EventSystem")->AddComponent<EventSystem>();
    }
    Canvas* MakeCanvas(const char* name, int sortingOrder) {
        auto* canvas = Make(name)->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }
    // Images by default; pass another graphic type such as UiText to place that instead.
    template <class G = UiImage>
    G* MakeGraphic(const char* name, SceneObject* parent, FloatRect rect) {
        SceneObject* object = Make(name, parent);
        PlaceAt(object, rect);
        return object->AddComponent<G>();
    }
    // Keeps the front-to-back order of the hits, so comparing names also checks the stacking.
    std::vector<std::string> HitNames(glm::vec2 point) {
        std::vector<std::string> names;
        for (const UiRaycastResult& hit : events->RaycastAll(point)) {
            names.push_back(hit.object->Name());
        }
        return names;
    }

    EventSystem* events = nullptr;
};

}  // namespace

TEST_F(UiRaycastTest, TopmostFirstAcrossCanvasesAndHierarchy) {
    // The popup canvas comes first in the scene but sorts above the HUD.
    Canvas* popup = MakeCanvas("PopupCanvas", 5);
    Canvas* hud = MakeCanvas("HudCanvas", 0);
    MakeGraphic("Dialog", &popup->Object(), {200, 200, 400, 400});
    UiImage* back = MakeGraphic("Back", &hud->Object(), {0, 0, 1080, 1920});
    MakeGraphic("Front", &back->Object(), {100, 100, 600, 600});
    MakeGraphic("FrontSibling", &back->Object(), {150, 150, 100, 100});
    // This caption and the two graphics below all cover the tested point. Each is left out for a
    // different reason: not a raycast target, inactive object, disabled component.
    MakeGraphic<UiText>("Caption", &back->Object(), {0, 0, 1080, 400})->raycastTarget = false;
    MakeGraphic("Hidden", &back->Object(), {0, 0, 1080, 1920})->Object().SetActive(false);
    MakeGraphic("Disabled", &back->Object(), {0, 0, 1080, 1920})->SetEnabled(false);

    // At (210, 210) the point is inside Dialog (200..600), FrontSibling (150..250), Front
    // (100..700) and the full-screen Back.
    EXPECT_EQ(HitNames({210, 210}),
              (std::vector<std::string>{"Dialog", "FrontSibling", "Front", "Back"}));
    const auto hits = events->RaycastAll({210, 210});
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].object->Name(), "Dialog");
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[1].object->Name(), "FrontSibling");  // later sibling over earlier one
    EXPECT_EQ(hits[2].object->Name(), "Front");         // child over parent
    EXPECT_EQ(hits[3].object->Name(), "Back");
    EXPECT_EQ(hits[3].sortingOrder, 0);
    EXPECT_EQ(hits[3].graphic, back);
    for (std::size_t i = 1; i < hits.size(); ++i) {
        // Depth falls strictly from hit to hit, across the canvas boundary too, so it can serve as
        // one overall order.
        EXPECT_GT(hits[i - 1].depth, hits[i].depth);
    }

    // Outside the dialog only the HUD is hit; the caption lets touches through.
    EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{"Back"});
    EXPECT_TRUE(events->IsPointerOverUi({50, 50}));
}

TEST_F(UiRaycastTest, InactiveOrDisabledCanvasesAreNotHit) {
    Canvas* shown = MakeCanvas("Shown", 0);
    // The two switched-off canvases sort above the shown one, so if either were still hit it would
    // come first in the list.
    Canvas* off = MakeCanvas("Off", 1);
    Canvas* disabled = MakeCanvas("Disabled", 2);
    MakeGraphic("A", &shown->Object(), {0, 0, 100, 100});
    MakeGraphic("B", &off->Object(), {0, 0, 100, 100});
    MakeGraphic("C", &disabled->Object(), {0, 0, 100, 100});
    off->Object().SetActive(false);
    disabled->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{"A"});
    EXPECT_FALSE(events->IsPointerOverUi({150, 50}));
}

TEST_F(UiRaycastTest, EqualSortingOrdersStackInSceneOrderWithThePersistentSceneLast) {
    Canvas* kept = MakeCanvas("Kept", 0);
    // Moving the canvas to the persistent scene puts it behind the others in scene order, although
    // it was created first. With equal sorting orders, later means further in front, so it ends up
    // on top.
    Rt().GetScenes().MoveToPersistent(kept->Object());
    Canvas* first = MakeCanvas("First", 0);
    Canvas* second = MakeCanvas("Second", 0);
    MakeGraphic("InKept", &kept->Object(), {0, 0, 100, 100});
    MakeGraphic("InFirst", &first->Object(), {0, 0, 100, 100});
    MakeGraphic("InSecond", &second->Object(), {0, 0, 100, 100});
    // The same rule orders the other two: Second comes after First and therefore covers it.
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"InKept", "InSecond", "InFirst"}));
}

TEST_F(UiRaycastTest, NestedCanvasSortsOnItsOwn) {
    Canvas* outer = MakeCanvas("Outer", 10);
    SceneObject* innerObject = Make("Inner", &outer->Object());
    auto* inner = innerObject->AddComponent<Canvas>();
    // Lower than the outer canvas, so the nested one goes behind it even though it is its child.
    inner->sortingOrder = -1;
    MakeGraphic("OuterImage", &outer->Object(), {0, 0, 100, 100});
    MakeGraphic("InnerImage", innerObject, {0, 0, 100, 100});
    const auto hits = events->RaycastAll({50, 50});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->Name(), "OuterImage");
    EXPECT_EQ(hits[1].object->Name(), "InnerImage");
    // The hit reports the inner canvas's own value, neither the parent's 10 nor a sum of the two.
    EXPECT_EQ(hits[1].sortingOrder, -1);
}
