#include <signal.h>

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::TraceReader;

// The real thing: a window on an X server, a mouse click from outside, and the game's trace.
class WindowClickTest : public Testing::XvfbTest {
protected:
    WindowClickTest() : XvfbTest(true) {}
};

TEST_F(WindowClickTest, ClicksInARealWindowReachTheGameAndClosingPausesFirst) {
    const Testing::XvfbSession& x = X();

    Testing::TempDir temp;
    ChildProcess game({GLASSFALL_BINARY, "--scene", "EngineTest", "--trace", "--seed", "1",
                       "--data-dir", (temp.Path() / "data").string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("window"))) << "the window did not open";
    EXPECT_EQ(trace.Last()["driver"], "x11");
    // The first heartbeat: frames are running.
    ASSERT_TRUE(trace.WaitFor(EventIs("heartbeat")));

    const std::string find = "search --sync --onlyvisible --name '^Glassfall$'";
    // The button in the top-left corner: 40..340 x 40..160 canvas units at 720/1080 scale.
    ASSERT_TRUE(x.Xdotool(find + " mousemove --window %1 120 60 click 1"));
    ASSERT_TRUE(trace.WaitFor(EventIs("click"))) << "the click on the button never arrived";
    EXPECT_EQ(trace.Last()["name"], "Button");
    // The crate in the middle: a touch through the camera hits it.
    ASSERT_TRUE(x.Xdotool(find + " mousemove --window %1 360 620 click 1"));
    ASSERT_TRUE(trace.WaitFor(EventIs("hit")));
    EXPECT_EQ(trace.Last()["object"], "Crate");
    bool touched = false;
    for (const auto& event : trace.Seen()) {
        touched =
            touched || (event["event"] == "touch" && event["id"] == 0 && event["phase"] == "began");
    }
    EXPECT_TRUE(touched) << "the mouse is finger 0";

    // Asked to close (SIGTERM is SDL's quit), the game pauses, so it saves, and ends cleanly.
    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(trace.WaitFor(EventIs("pause", {{"paused", true}})));
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
}
