#include <signal.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::TraceReader;

// A real window that loses its focus or goes out of sight pauses the app, and resumes once it is
// back in sight and focused. Xvfb runs no window manager, so xdotool plays its part: it moves the
// focus and unmaps and maps the window the way a manager does when it minimises and restores.
class WindowPauseTest : public Testing::XvfbTest {
protected:
    WindowPauseTest() : XvfbTest(true) {}
};

TEST_F(WindowPauseTest, LosingTheFocusOrTheSightPausesAndGettingBothBackResumes) {
    const Testing::XvfbSession& x = X();
    Testing::TempDir temp;
    ChildProcess game({GLASSFALL_BINARY, "--scene", "EngineTest", "--trace", "--seed", "1",
                       "--data-dir", (temp.Path() / "data").string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("heartbeat"))) << "frames are not running";
    const std::optional<unsigned long> window = x.FindWindow("Glassfall");
    ASSERT_TRUE(window.has_value()) << "no visible window titled Glassfall";
    const std::string id = std::to_string(*window);
    const auto paused = [](bool value) { return EventIs("app", {{"paused", value}}); };

    // The focus goes to no window at all, then comes back.
    ASSERT_TRUE(x.Xdotool("windowfocus 0"));
    ASSERT_TRUE(trace.WaitFor(paused(true)))
        << "losing the focus did not pause; last event: " << trace.LastText();
    ASSERT_TRUE(x.Xdotool("windowfocus " + id));
    ASSERT_TRUE(trace.WaitFor(paused(false)))
        << "the focus back did not resume; last event: " << trace.LastText();

    // Out of sight (which takes the focus along), back in sight, then focused again.
    ASSERT_TRUE(x.Xdotool("windowunmap --sync " + id));
    ASSERT_TRUE(trace.WaitFor(paused(true)))
        << "hiding the window did not pause; last event: " << trace.LastText();
    ASSERT_TRUE(x.Xdotool("windowmap --sync " + id));
    ASSERT_TRUE(x.Xdotool("windowfocus " + id));
    ASSERT_TRUE(trace.WaitFor(paused(false)))
        << "the window back in sight and focused did not resume; last event: " << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("heartbeat"))) << "frames did not go on after the resume";

    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
}
