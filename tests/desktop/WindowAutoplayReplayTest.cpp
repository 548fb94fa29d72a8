#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desktop/XvfbSession.h"
#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

namespace {

// The trace without what only a window has: its own event and its devices' complaints (the
// audio voices of a machine without sound).
std::vector<std::string> GameEvents(const Testing::ProgramOutput& run) {
    std::vector<std::string> lines;
    for (const auto& event : run.Events()) {
        if (event["event"] != "window" && event["event"] != "log" &&
            event["event"] != "frameStats") {
            lines.push_back(event.dump());
        }
    }
    return lines;
}

}  // namespace

// Autoplay in a real window on the wall clock wins, and its recording replays headless, frame for
// frame and hash for hash.
class WindowAutoplayReplayTest : public Testing::XvfbTest {
protected:
    WindowAutoplayReplayTest() : XvfbTest(false) {}
};

TEST_F(WindowAutoplayReplayTest, AWindowRunOfAutoplayWinsAndReplaysHeadless) {
    const Testing::XvfbSession& x = X();
    Testing::TempDir temp;
    const auto record = temp.Path() / "window.replay";
    // The display goes in through the environment, not the command line.
    ::setenv("DISPLAY", x.Display().c_str(), 1);
    const Testing::ProgramOutput played =
        Testing::RunProgram(fmt::format("--trace --autoplay --frames 500 --data-dir {} --record {}",
                                        (temp.Path() / "data2").string(), record.string()),
                            temp.Path().string());
    ::unsetenv("DISPLAY");
    ASSERT_EQ(played.status, 0) << played.err;
    int wins = 0;
    for (const auto& event : played.Events()) {
        wins += event["event"] == "result" && event["outcome"] == "win" ? 1 : 0;
    }
    EXPECT_GE(wins, 2);
    const Testing::ProgramOutput replayed = Testing::RunProgram(
        fmt::format("--headless --trace --replay {}", record.string()), temp.Path().string());
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const std::vector<std::string> expected = GameEvents(played);
    const std::vector<std::string> actual = GameEvents(replayed);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "event " << i;
    }
}
