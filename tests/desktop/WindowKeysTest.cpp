#include <signal.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::TraceReader;

namespace {

// Where a point of the game's 1080x1920 layout area shows in a window of `width` x `height`:
// the area is fitted inside it and centred.
std::string AreaPoint(int width, int height, float x, float y) {
    const float scale =
        std::min(static_cast<float>(width) / 1080.0f, static_cast<float>(height) / 1920.0f);
    const float left = (static_cast<float>(width) - 1080.0f * scale) * 0.5f;
    const float top = (static_cast<float>(height) - 1920.0f * scale) * 0.5f;
    return fmt::format("{} {}", static_cast<int>(left + x * scale),
                       static_cast<int>(top + y * scale));
}

}  // namespace

// Esc in a real window is the back key: in play it opens the pause menu over the held game, and
// Esc again (or a click on Resume) goes on; on the home view it pauses nothing. F11 toggles
// fullscreen.
class WindowKeysTest : public Testing::XvfbTest {
protected:
    WindowKeysTest() : XvfbTest(true) {}
};

TEST_F(WindowKeysTest, EscOpensThePauseMenuInPlayAndEscOrResumeGoesOnAndF11GoesFullscreen) {
    const Testing::XvfbSession& x = X();

    Testing::TempDir temp;
    ChildProcess game({GLASSFALL_BINARY, "--trace", "--seed", "1", "--no-lesson", "--data-dir",
                       (temp.Path() / "data").string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("window")));
    const int width = trace.Last()["width"].get<int>();
    const int height = trace.Last()["height"].get<int>();
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Home"}})));
    ASSERT_TRUE(trace.WaitFor(EventIs("fade", {{"direction", "hide"}, {"phase", "end"}})));

    const std::string find = "search --sync --onlyvisible --name '^Glassfall$'";
    const auto click = [&](float areaX, float areaY) {
        return x.Xdotool(find + " mousemove --window %1 " + AreaPoint(width, height, areaX, areaY) +
                         " click 1");
    };
    // On the home view Esc has nothing to pause: the click after it starts play.
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(click(540.0f, 1344.0f));
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Playing"}}))) << trace.LastText();

    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "open"}, {"by", "back"}})))
        << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", true}}))) << trace.LastText();
    // Resume stands 640 units down the layout area.
    ASSERT_TRUE(click(540.0f, 640.0f));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "resume"}}))) << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", false}}))) << trace.LastText();

    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "open"}, {"by", "back"}})))
        << trace.LastText();
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "resume"}}))) << trace.LastText();
    for (const auto& event : trace.Seen()) {
        EXPECT_NE(event["event"], "overlay") << "the old text overlay is back";
    }

    // F11 takes the window to the whole screen and back.
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key F11"));
    ASSERT_TRUE(trace.WaitFor(EventIs("fullscreen", {{"on", true}}))) << trace.LastText();
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key F11"));
    ASSERT_TRUE(trace.WaitFor(EventIs("fullscreen", {{"on", false}}))) << trace.LastText();

    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
}
