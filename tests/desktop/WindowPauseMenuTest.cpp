#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::TraceReader;

namespace {

bool HasWindowTools() {
    return Testing::OnPath("Xvfb") && Testing::OnPath("xdotool");
}

constexpr const char* START_PLAY =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap-button start\n";

}  // namespace

// The pause button and every entry of the menu, by script in a real window: the vibration switch
// saves (the sound switch is left to the runner's and the page's tests: a window that has gone
// silent under the menu trips the sanitizer build's leak checker at exit), How to play shows the
// lesson and comes back to the menu, Resume goes on, Restart plays the same stage again at once,
// Home shows its home view.
TEST(WindowPauseMenuTest, ThePauseButtonAndEveryMenuEntryWorkInAWindow) {
    if (!HasWindowTools()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (the run script installs both)";
    }
    const Testing::XvfbSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    Testing::TempDir temp;
    const auto script = temp.Path() / "menu.txt";
    std::ofstream(script) << START_PLAY
                          << "wait-event state state=Playing\n"
                             "wait-seconds 0.5\n"
                             "tap-button pause\n"
                             "wait-event pause-menu op=open by=button\n"
                             "tap-button menu-vibration\n"
                             "wait-event save isVibrationOn=false\n"
                             "tap-button how-to-play\n"
                             "wait-event lesson op=step step=1\n"
                             "tap-button lesson-skip\n"
                             "wait-event pause-menu op=open by=lesson\n"
                             "tap-button resume\n"
                             "wait-event pause-menu op=resume\n"
                             "wait-seconds 0.5\n"
                             "tap-button pause\n"
                             "wait-event pause-menu op=open\n"
                             "tap-button restart\n"
                             "wait-event stage stageId=1\n"
                             "wait-event state state=Playing\n"
                             "tap-button pause\n"
                             "wait-event pause-menu op=open\n"
                             "tap-button home\n"
                             "wait-event stage stageId=1\n"
                             "wait-event state state=Home\n"
                             "wait-seconds 600\n";
    ChildProcess game({GLASSFALL_BINARY, "--trace", "--seed", "1", "--data-dir",
                       (temp.Path() / "data").string(), "--script", script.string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "home"}}))) << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Home"}}))) << trace.LastText();
    // Ended on the settled home view, not in the middle of its loading screen.
    ASSERT_TRUE(trace.WaitFor(EventIs("fade", {{"direction", "hide"}, {"phase", "end"}})))
        << trace.LastText();
    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
    int results = 0;
    int restarts = 0;
    for (const auto& event : trace.Seen()) {
        results += event["event"] == "result" ? 1 : 0;
        restarts += EventIs("pause-menu", {{"op", "restart"}})(event) ? 1 : 0;
        EXPECT_FALSE(EventIs("log", {{"level", "error"}})(event)) << event.dump();
    }
    EXPECT_EQ(results, 0) << "a restart or the way home showed a result";
    EXPECT_EQ(restarts, 1);
}

// A window that goes out of sight in play comes back to a match that waits under the pause
// menu: no frame runs, no result comes, until Resume.
TEST(WindowPauseMenuTest, AWindowHiddenInPlayComesBackUnderTheMenuAndWaitsForResume) {
    if (!HasWindowTools()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (the run script installs both)";
    }
    const Testing::XvfbSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    Testing::TempDir temp;
    // A player's window but for the script, which only starts play.
    const auto script = temp.Path() / "start.txt";
    std::ofstream(script) << START_PLAY << "wait-event state state=Playing\n"
                          << "wait-seconds 600\n";
    ChildProcess game({GLASSFALL_BINARY, "--trace", "--seed", "1", "--data-dir",
                       (temp.Path() / "data").string(), "--script", script.string()},
                      x.GameEnvironment(), false, (temp.Path() / "game.err").string());
    ASSERT_TRUE(game.Started());
    TraceReader trace(game);
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Playing"}}))) << trace.LastText();
    const std::optional<unsigned long> window = x.FindWindow("Glassfall");
    ASSERT_TRUE(window.has_value());
    const std::string id = std::to_string(*window);

    ASSERT_TRUE(x.Xdotool("windowunmap --sync " + id));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "open"}, {"by", "platform"}})))
        << trace.LastText();
    ASSERT_TRUE(x.Xdotool("windowmap --sync " + id));
    ASSERT_TRUE(x.Xdotool("windowfocus " + id));
    // Longer than stage 1's enemies need to reach a goal (about 7 s): a running match would
    // have lost by now.
    std::this_thread::sleep_for(std::chrono::seconds(9));
    ASSERT_TRUE(x.Xdotool("windowfocus --sync " + id + " key Escape"));
    ASSERT_TRUE(trace.WaitFor(EventIs("pause-menu", {{"op", "resume"}}))) << trace.LastText();
    for (const auto& event : trace.Seen()) {
        EXPECT_NE(event["event"], "result") << "the match ran under the menu";
    }
    ASSERT_TRUE(trace.WaitFor(EventIs("app", {{"paused", false}}))) << trace.LastText();
    // From Resume the match goes on to its end.
    ASSERT_TRUE(trace.WaitFor(EventIs("result"))) << trace.LastText();

    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(Testing::EndsCleanly(game, trace, temp.Path() / "game.err"));
}
