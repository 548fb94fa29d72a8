#include <signal.h>

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::SteadyClock;
using Testing::TraceReader;

// Esc in a real window: the game pauses under its overlay, and a click resumes without being a
// tap in the game. F11 toggles fullscreen, paused or not.
class WindowKeysTest : public Testing::XvfbTest {
protected:
    WindowKeysTest() : XvfbTest(true) {}
};

TEST_F(WindowKeysTest, EscPausesUnderTheOverlayAClickOnlyResumesAndF11GoesFullscreen) {
    const Testing::XvfbSession& x = X();

    Testing::TempDir temp;
    ChildProcess game(
        {GLASSFALL_BINARY, "--trace", "--seed", "1", "--data-dir", (temp.Path() / "data").string()},
        x.GameEnvironment(), false);
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Home"}})));
    ASSERT_TRUE(trace.WaitFor(EventIs("fade", {{"direction", "hide"}, {"phase", "end"}})));

    const std::string find = "search --sync --onlyvisible --name '^Glassfall$'";
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", true}}))) << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("overlay", {{"text", "Paused"}}))) << trace.LastText();
    EXPECT_GT(trace.Last()["drawCalls"].get<int>(), 0);

    // A click in the middle of the home view would start play; while paused it only resumes.
    ASSERT_TRUE(x.Xdotool(find + " mousemove --window %1 360 640 click 1"));
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", false}}))) << trace.LastText();
    // Esc again pauses again.
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", true}}))) << trace.LastText();
    for (const auto& event : trace.Seen()) {
        EXPECT_FALSE(event["event"] == "state" && event["state"] == "Playing")
            << "the resuming click started play";
    }

    // F11 takes the window to the whole screen and back.
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key F11"));
    ASSERT_TRUE(trace.WaitFor(EventIs("fullscreen", {{"on", true}}))) << trace.LastText();
    ASSERT_TRUE(x.Xdotool(find + " windowfocus --sync %1 key F11"));
    ASSERT_TRUE(trace.WaitFor(EventIs("fullscreen", {{"on", false}}))) << trace.LastText();

    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.Wait(SteadyClock::now() + Testing::WINDOW_PATIENCE), 0);
}
