/*
 * Checks the flat list of quads and text runs that a scene's canvases are turned into for drawing.
 * Each test builds a small hierarchy, collects the list and compares its order, screen rectangles,
 * texture parts and colours. The list is in paint order, back to front, and its sizes are already
 * in pixels. Collecting reads the components' current values without a frame step, so a test can
 * change a field and collect again.
 */
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "UiTestHelpers.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

using namespace Engine;
using Testing::Near;
using Testing::PlaceAt;

namespace {

// A 540x960 screen: scale 0.5, so every screen rectangle is half its canvas rectangle.
class UiDrawListTest : public Testing::RuntimeTest {
protected:
    UiDrawListTest() { _platform.SetScreenSize({540, 960}); }
    Canvas* MakeCanvas(const char* name, int sortingOrder) {
        auto* canvas = Make(name)->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }
    // The rectangle is relative to the parent and in canvas units.
    UiImage* MakeImage(SceneObject* parent, FloatRect rect, glm::vec4 color) {
        SceneObject* object = Make("Image", parent);
        PlaceAt(object, rect);
        auto* image = object->AddComponent<UiImage>();
        image->color = color;
        return image;
    }
    // Throws if the index is out of range or the item is a text run, which fails the test. The
    // reference points into the list, so the list must outlive it.
    static const UiQuad& QuadAt(const UiDrawList& list, std::size_t i) {
        return std::get<UiQuad>(list.items.at(i));
    }
};

}  // namespace

TEST_F(UiDrawListTest, DrawsCanvasesBySortingOrderAndElementsDepthFirst) {
    // Created first but sorted last, so creation order can't produce the expected result by
    // accident.
    Canvas* top = MakeCanvas("Top", 3);
    Canvas* base = MakeCanvas("Base", 0);
    MakeImage(&top->Object(), {0, 0, 10, 10}, {1, 0, 0, 1});
    UiImage* parent = MakeImage(&base->Object(), {0, 0, 100, 100}, {0, 1, 0, 1});
    MakeImage(&parent->Object(), {0, 0, 20, 20}, {0, 0, 1, 1});
    MakeImage(&base->Object(), {0, 0, 30, 30}, {1, 1, 1, 1});
    UiImage* hidden = MakeImage(&base->Object(), {0, 0, 30, 30}, {0, 0, 0, 1});
    hidden->Object().SetActive(false);

    const UiDrawList list = CollectUiDrawList(Rt());
    std::vector<glm::vec4> colors;
    for (const UiDrawItem& item : list.items) {
        colors.push_back(std::get<UiQuad>(item).color);
    }
    // Green parent, its blue child, the white sibling, then red from the higher canvas. The
    // inactive black image is missing.
    EXPECT_EQ(colors,
              (std::vector<glm::vec4>{{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}}));
    EXPECT_TRUE(Near(QuadAt(list, 0).screenRect, (FloatRect{0, 0, 50, 50})));
}

TEST_F(UiDrawListTest, FillsCutTheQuadAndItsTextureTogether) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto image = std::make_shared<const PixelImage>(PixelImage::Filled(100, 50, {9, 9, 9, 255}));
    auto sprite = std::make_shared<const Sprite>("bar", image, PixelRect{0, 0, 100, 50});

    struct Case {
        UiFillMethod method;
        float amount;
        FloatRect screen;
        FloatRect uv;
        float radial;
    };
    // The uncut bar is 200 by 100 pixels at (100, 100). Horizontal keeps the left part: 200 * 0.25
    // = 50 wide. Vertical keeps the bottom part: 25 high, starting at 200 - 25 = 175, with UVs
    // from 0.75. Radial leaves the quad whole and passes the amount on in radialFill. None ignores
    // the amount, and 3.0 is clamped to 1.
    const Case cases[] = {
        {UiFillMethod::None, 0.25f, {100, 100, 200, 100}, {0, 0, 1, 1}, 1.0f},
        {UiFillMethod::Horizontal, 0.25f, {100, 100, 50, 100}, {0, 0, 0.25f, 1}, 1.0f},
        {UiFillMethod::Vertical, 0.25f, {100, 175, 200, 25}, {0, 0.75f, 1, 0.25f}, 1.0f},
        {UiFillMethod::Radial, 0.25f, {100, 100, 200, 100}, {0, 0, 1, 1}, 0.25f},
        {UiFillMethod::Horizontal, 3.0f, {100, 100, 200, 100}, {0, 0, 1, 1}, 1.0f},
    };
    UiImage* bar = MakeImage(&canvas->Object(), {200, 200, 400, 200}, glm::vec4(1));
    bar->sprite = sprite;
    for (const Case& c : cases) {
        bar->fillMethod = c.method;
        bar->fillAmount = c.amount;
        const UiDrawList list = CollectUiDrawList(Rt());
        ASSERT_EQ(list.items.size(), 1u);
        const UiQuad& quad = QuadAt(list, 0);
        SCOPED_TRACE(static_cast<int>(c.method));
        EXPECT_TRUE(Near(quad.screenRect, c.screen));
        EXPECT_TRUE(Near(quad.uvRect, c.uv));
        EXPECT_FLOAT_EQ(quad.radialFill, c.radial);
        EXPECT_EQ(quad.sprite, sprite);
    }
    bar->fillMethod = UiFillMethod::Radial;
    bar->fillAmount = 0.0f;
    // A fill of zero adds no item at all, instead of a quad with nothing to show.
    EXPECT_TRUE(CollectUiDrawList(Rt()).Empty());
}

TEST_F(UiDrawListTest, PreserveAspectCentresTheSprite) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto image = std::make_shared<const PixelImage>(PixelImage::Filled(64, 32, {1, 2, 3, 4}));
    UiImage* icon = MakeImage(&canvas->Object(), {0, 0, 200, 200}, glm::vec4(1));
    icon->sprite = std::make_shared<const Sprite>("wide", image);
    icon->preserveAspect = true;
    // The 2:1 sprite fits the 200x200 square as 200x100, leaving 50 units above and below; halved,
    // that is y 25 and height 50. The temporary list lives until the end of the whole expression,
    // so QuadAt's reference is still valid here.
    EXPECT_TRUE(Near(QuadAt(CollectUiDrawList(Rt()), 0).screenRect, (FloatRect{0, 25, 100, 50})));
}

TEST_F(UiDrawListTest, TextKeepsItsOrderAndScalesItsFont) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    UiImage* panel = MakeImage(&canvas->Object(), {0, 0, 400, 100}, glm::vec4(1));
    SceneObject* captionObject = Make("Caption", &panel->Object());
    auto* caption = captionObject->AddComponent<UiText>();  // fills the panel
    caption->text = "Game Over";
    caption->fontSize = 40;
    caption->alignment = TextAlignment::MiddleCenter;
    caption->bold = true;
    caption->color = {1, 0, 0, 1};

    const UiDrawList list = CollectUiDrawList(Rt());
    // The later checks index the list, so a wrong count has to stop the test here.
    ASSERT_EQ(list.items.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<UiQuad>(list.items[0]));
    const auto& run = std::get<UiTextRun>(list.items[1]);
    EXPECT_EQ(run.text, "Game Over");
    // The font scales with the canvas: 40 * 0.5 = 20 pixels.
    EXPECT_FLOAT_EQ(run.fontSize, 20.0f);
    EXPECT_TRUE(Near(run.screenRect, (FloatRect{0, 0, 200, 50})));
    EXPECT_EQ(run.alignment, TextAlignment::MiddleCenter);
    EXPECT_TRUE(run.bold);
    EXPECT_EQ(run.color, glm::vec4(1, 0, 0, 1));

    LogCapture log;
    // Text without a usable font size is left out while the panel stays. Collecting twice gives
    // one warning, so a bad caption doesn't fill the log frame after frame.
    caption->fontSize = 0;
    EXPECT_EQ(CollectUiDrawList(Rt()).items.size(), 1u);
    EXPECT_EQ(CollectUiDrawList(Rt()).items.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(UiTextEstimateTest, CountsGlyphsAndLines) {
    EXPECT_EQ(UiText::EstimateSize("", 10), glm::vec2(0));
    const glm::vec2 one = UiText::EstimateSize("abcd", 10);
    // A line is 1.2 times the font size high, so two lines at size 10 give 24.
    EXPECT_NEAR(one.y, 12.0f, 1e-4f);
    // Multi-byte UTF-8 glyphs count once; the longest line sets the width.
    EXPECT_EQ(UiText::EstimateSize("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 10), one);
    const glm::vec2 two = UiText::EstimateSize("ab\nabcd", 10);
    EXPECT_EQ(two.x, one.x);
    EXPECT_NEAR(two.y, 24.0f, 1e-4f);
    EXPECT_GT(UiText::EstimateSize("abcd", 10, true).x, one.x);
}

TEST(TextAlignmentTest, FactorsPlaceTheTextInItsRect) {
    // The factor runs from 0 at the left or top to 1 at the right or bottom, so y grows downwards
    // here as well.
    EXPECT_EQ(AlignmentFactor(TextAlignment::UpperLeft), glm::vec2(0, 0));
    EXPECT_EQ(AlignmentFactor(TextAlignment::MiddleCenter), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(AlignmentFactor(TextAlignment::UpperRight), glm::vec2(1, 0));
    EXPECT_EQ(AlignmentFactor(TextAlignment::LowerLeft), glm::vec2(0, 1));
}
