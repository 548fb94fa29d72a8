/*
 * Pins down how a canvas turns a screen size into a scale factor. The table calls the static
 * function directly, with no runtime. The fixture tests set public fields on a live canvas, resize
 * the fake platform's screen and read the result back, so they also show that a resize needs no
 * frame step to take effect.
 */
#include <cmath>

#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"

using namespace Engine;

namespace {

struct ScaleCase {
    const char* name;
    glm::vec2 screen;
    float match;
    float expected;
};

// The blend runs on base-2 logs of the two ratios. For 1080x3840 they are log2(1) = 0 and log2(2)
// = 1, so a match of 0.25 gives 2^0.25, about 1.19. At 720x1280 both ratios are 2/3, so the match
// has no influence.
const ScaleCase SCALE_CASES[] = {
    {"reference screen", {1080, 1920}, 0.0f, 1.0f},
    {"half size, width", {540, 960}, 0.0f, 0.5f},
    {"half size, height", {540, 960}, 1.0f, 0.5f},
    {"720p phone", {720, 1280}, 0.3f, 2.0f / 3.0f},
    {"wide, match width", {2160, 1920}, 0.0f, 2.0f},
    {"wide, match height", {2160, 1920}, 1.0f, 1.0f},
    {"wide, halfway is geometric", {2160, 1920}, 0.5f, std::sqrt(2.0f)},
    {"tall, match width", {1080, 3840}, 0.0f, 1.0f},
    {"tall, match height", {1080, 3840}, 1.0f, 2.0f},
    {"tall, quarter", {1080, 3840}, 0.25f, std::exp2(0.25f)},
    // Twice as wide and half as high: the logs cancel, a linear blend would give 1.25.
    {"opposite ratios cancel", {2160, 960}, 0.5f, 1.0f},
    {"match above 1 clamps", {1080, 3840}, 7.0f, 2.0f},
    {"match below 0 clamps", {1080, 3840}, -3.0f, 1.0f},
    {"minimised window", {0, 0}, 0.5f, 1.0f},
};

}  // namespace

TEST(CanvasScaleTest, ScaleFactorTable) {
    for (const ScaleCase& c : SCALE_CASES) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.expected, 1e-5f)
            << c.name;
    }
}

// Zero, negative and NaN sizes are all replaced; 540 over the default width of 1080 gives 0.5.
TEST(CanvasScaleTest, BadReferenceFallsBackToDefault) {
    EXPECT_NEAR(Canvas::ScaleFactorFor({540, 960}, {0, -5}, 0.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Canvas::ScaleFactorFor({540, 960}, {NAN, 100}, 0.0f), 0.5f, 1e-6f);
}

class CanvasTest : public Testing::RuntimeTest {};

TEST_F(CanvasTest, FollowsTheRuntimeScreenAndMeasuresInCanvasUnits) {
    auto* canvas = Make("Canvas")->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 1.0f;
    _platform.SetScreenSize({540, 960});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), glm::vec2(1080, 1920));
    EXPECT_EQ(canvas->ScreenToCanvas({100, 50}), glm::vec2(200, 100));

    // A wider screen at match-height keeps 1920 units of height and gains width.
    _platform.SetScreenSize({1920, 1920});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->Size(), glm::vec2(1920, 1920));
}

TEST_F(CanvasTest, OddSettingsWarnOnceAndStillScale) {
    LogCapture log;
    auto* canvas = Make("Canvas")->AddComponent<Canvas>();
    canvas->referenceResolution = {0, 0};
    canvas->matchWidthOrHeight = 3.0f;
    _platform.SetScreenSize({1080, 3840});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // One warning for each bad setting, although the scale was read twice. The match of 3 acts as
    // 1, so the height decides: 3840 / 1920 = 2.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "reference resolution"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside 0..1"));
}
