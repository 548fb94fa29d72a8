#include <optional>

#include "UiTestHelpers.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

using namespace Engine;
using Testing::Near;

namespace {

// A half-size screen, so canvas units are twice the pixels and a mix-up of the two shows.
class UiRectTest : public Testing::RuntimeTest {
protected:
    UiRectTest() {
        _platform.SetScreenSize({540, 960});
        canvasObject = Make("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    UiRect* MakeRect(const char* name, SceneObject* parent) {
        return Make(name, parent)->AddComponent<UiRect>();
    }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiRectTest, LaysOutStretchedAndPointAnchorsThroughNesting) {
    // Stretched with a 50 / 100 unit margin all round.
    UiRect* panel = MakeRect("Panel", canvasObject);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-100, -200};

    // A plain object between layers passes its parent's rectangle through.
    SceneObject* group = Make("Group", &panel->Object());

    UiRect* topLeft = MakeRect("TopLeft", group);
    topLeft->SetAnchor({0, 0});
    topLeft->pivot = {0, 0};
    topLeft->anchoredPosition = {10, 20};  // +y is down
    topLeft->sizeDelta = {200, 100};

    UiRect* bottomRight = MakeRect("BottomRight", group);
    bottomRight->SetAnchor({1, 1});
    bottomRight->pivot = {1, 1};
    bottomRight->anchoredPosition = {-10, -10};
    bottomRight->sizeDelta = {100, 50};

    UiRect* centred = MakeRect("Centred", canvasObject);
    centred->anchoredPosition = {0, -100};
    centred->sizeDelta = {300, 80};

    // Stretched across its parent's width, pinned to its vertical middle.
    UiRect* bar = MakeRect("Bar", &topLeft->Object());
    bar->anchorMin = {0, 0.5f};
    bar->anchorMax = {1, 0.5f};
    bar->sizeDelta = {-20, 40};
    bar->pivot = {0.5f, 0};

    struct Case {
        UiRect* rect;
        FloatRect inCanvas;
    };
    const Case cases[] = {
        {panel, {50, 100, 980, 1720}},       {topLeft, {60, 120, 200, 100}},
        {bottomRight, {920, 1760, 100, 50}}, {centred, {390, 820, 300, 80}},
        {bar, {70, 170, 180, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect->Object().Name());
        EXPECT_TRUE(Near(c.rect->RectInCanvas(), c.inCanvas));
        EXPECT_TRUE(Near(c.rect->ScreenRect(), c.inCanvas.Scaled(0.5f)));
    }

    // A taller screen at match-width: a stretched panel grows, a pinned child keeps its size.
    _platform.SetScreenSize({1080, 2160});
    EXPECT_TRUE(Near(panel->ScreenRect(), (FloatRect{50, 100, 980, 1960})));
    EXPECT_TRUE(Near(topLeft->ScreenRect(), (FloatRect{60, 120, 200, 100})));
}

TEST_F(UiRectTest, ContainsScreenPointUsesPixels) {
    UiRect* button = MakeRect("Button", canvasObject);
    Testing::PlaceAt(&button->Object(), {100, 200, 200, 100});  // pixels 50,100 .. 150,150
    EXPECT_TRUE(button->ContainsScreenPoint({60, 110}));
    EXPECT_TRUE(button->ContainsScreenPoint({150, 150}));
    EXPECT_FALSE(button->ContainsScreenPoint({160, 110}));  // inside in canvas units only
    EXPECT_FALSE(button->ContainsScreenPoint({60, 90}));
}

TEST_F(UiRectTest, SqueezedRectangleContainsNothing) {
    UiRect* squeezed = MakeRect("Squeezed", canvasObject);
    squeezed->Stretch();
    squeezed->sizeDelta = {-2000, 0};  // wider margins than the canvas
    EXPECT_LT(squeezed->RectInCanvas().width, 0.0f);
    EXPECT_FALSE(squeezed->ContainsScreenPoint({270, 480}));
}

TEST_F(UiRectTest, ScreenPointToLocalPointPlacesAMarkerUnderThePoint) {
    UiRect* pad = MakeRect("Pad", canvasObject);
    pad->SetAnchor({0.25f, 0.75f});
    pad->pivot = {0.2f, 0.6f};
    pad->anchoredPosition = {30, -40};
    pad->sizeDelta = {400, 300};
    // The marker's anchors sit at the pad's pivot, so its anchoredPosition is pivot-relative.
    UiRect* marker = MakeRect("Marker", &pad->Object());
    marker->SetAnchor(pad->pivot);
    marker->sizeDelta = {20, 20};

    const FloatRect padScreen = pad->ScreenRect();
    const glm::vec2 pivotPixel = padScreen.Min() + pad->pivot * padScreen.Size();
    EXPECT_TRUE(
        Near(*UiRect::ScreenPointToLocalPointInRectangle(*pad, pivotPixel), glm::vec2(0.0f)));
    // 10 pixels right and down are 20 canvas units at half scale, with y still down.
    EXPECT_TRUE(Near(*UiRect::ScreenPointToLocalPointInRectangle(*pad, pivotPixel + 10.0f),
                     glm::vec2(20.0f)));

    const glm::vec2 points[] = {{0, 0}, {13.5f, 700}, {539, 959}, {pivotPixel.x - 80, 3}};
    for (const glm::vec2 point : points) {
        const std::optional<glm::vec2> local =
            UiRect::ScreenPointToLocalPointInRectangle(*pad, point);
        ASSERT_TRUE(local.has_value());
        marker->anchoredPosition = *local;
        EXPECT_TRUE(Near(marker->ScreenRect().Center(), point));
    }
}

TEST_F(UiRectTest, ElementOffAnyCanvasHasNoLocalPoint) {
    UiRect* loose = Make("Loose")->AddComponent<UiRect>();
    EXPECT_EQ(loose->GetCanvas(), nullptr);
    EXPECT_FALSE(UiRect::ScreenPointToLocalPointInRectangle(*loose, {10, 10}).has_value());
}

TEST_F(UiRectTest, CanvasObjectIsTheWholeCanvasAndNestedCanvasesOwnTheirSubtree) {
    UiRect* own = canvasObject->AddComponent<UiRect>();
    own->sizeDelta = {10, 10};  // ignored: a canvas covers the screen
    EXPECT_TRUE(Near(own->RectInCanvas(), (FloatRect{0, 0, 1080, 1920})));

    SceneObject* inner = Make("Inner", canvasObject);
    auto* innerCanvas = inner->AddComponent<Canvas>();
    innerCanvas->referenceResolution = {540, 960};  // scale 1 on this screen
    UiRect* child = MakeRect("Child", inner);
    Testing::PlaceAt(&child->Object(), {10, 10, 100, 100});
    EXPECT_EQ(child->GetCanvas(), innerCanvas);
    EXPECT_TRUE(Near(child->ScreenRect(), (FloatRect{10, 10, 100, 100})));
}
