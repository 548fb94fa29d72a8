/*
 * Checks how the window's size is fitted to the display, first as plain arithmetic on
 * FitWindowSize, then end to end. The second test starts the game on a virtual X screen too short
 * for its 720x1280 portrait and reads the size back from the trace.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "desktop/sdl/WindowFit.h"
#include "engine/RuntimeFixture.h"

using Desktop::FitWindowSize;
using Testing::ChildProcess;
using Testing::EventIs;
using Testing::TraceReader;

TEST(WindowFitTest, AWindowTooBigForTheDisplayShrinksToNinetyTwoPercentKeepingItsShape) {
    struct Case {
        const char* what;
        glm::ivec2 wanted;
        glm::ivec2 usable;
        glm::ivec2 expected;
    };
    // Expected sizes are cut down to whole pixels, not rounded: 92 % of 1080 is 993.6, the scale
    // 993.6 / 1280 = 0.77625, and 720 * 0.77625 = 558.9, giving 558x993. The tighter side sets one
    // scale for both. A zero or negative usable side leaves the wanted size alone, and no side
    // goes below 16.
    const Case cases[] = {
        {"the phone's portrait on a 1080p desktop", {720, 1280}, {1920, 1080}, {558, 993}},
        {"on a laptop's 768 lines", {720, 1280}, {1366, 768}, {397, 706}},
        {"on a 1440p desktop it fits", {720, 1280}, {2560, 1440}, {720, 1280}},
        {"the tests' 800x1400 screen: 1280 is under 92 % of 1400",
         {720, 1280},
         {800, 1400},
         {720, 1280}},
        {"just over 92 % of the height", {720, 1280}, {1920, 1391}, {719, 1279}},
        {"too wide, not too tall: the width decides", {1280, 720}, {1024, 768}, {942, 529}},
        {"a display that tells no size", {720, 1280}, {0, 0}, {720, 1280}},
        {"a negative size from a broken driver", {720, 1280}, {-1, 1080}, {720, 1280}},
        {"a postage stamp of a display", {720, 1280}, {10, 10}, {16, 16}},
    };
    for (const Case& c : cases) {
        const glm::ivec2 size = FitWindowSize(c.wanted, c.usable);
        EXPECT_EQ(size, c.expected) << c.what << ": got " << size.x << "x" << size.y;
    }
}

// The same on a real X server whose screen is smaller than the window asked for: the window the
// game opens, as its own trace reports it, fits on that screen.
class WindowFitOnScreenTest : public Testing::XvfbTest {
protected:
    WindowFitOnScreenTest() : XvfbTest(false, "1920x1080x24") {}
};

TEST_F(WindowFitOnScreenTest, TheWindowOnA1080pScreenFitsIt) {
    const Testing::XvfbSession& x = X();
    Testing::TempDir temp;
    ChildProcess game({GLASSFALL_BINARY, "--scene", "EngineTest", "--trace", "--seed", "1",
                       "--frames", "3", "--data-dir", (temp.Path() / "data").string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("window"))) << "the window did not open";
    // Read before the next wait, while Last() is still the window event.
    const int width = trace.Last()["width"];
    const int height = trace.Last()["height"];
    EXPECT_LE(height, 1080) << "a " << width << "x" << height << " window on a 1920x1080 screen";
    EXPECT_LE(width, 1920);
    // Whole pixels bend the ratio slightly: 558 / 993 is about 0.5619 against 0.5625, well within
    // the tolerance.
    EXPECT_NEAR(static_cast<double>(width) / height, 720.0 / 1280.0, 0.005)
        << "the portrait shape was lost: " << width << "x" << height;
    // No signal is needed here, since the run is limited to 3 frames.
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
}
