#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

namespace {

constexpr const char* WIN_STAGE_ONE_AND_GO_ON =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap 360 900\n"
    "wait-event state state=Playing\n"
    "tap-tile 9 4\nwait-seconds 0.4\ntap-tile 10 4\nwait-seconds 0.4\n"
    "tap-tile 13 4\nwait-seconds 0.4\ntap-tile 14 4\n"
    "wait-event result\n"
    "wait-seconds 2.5\n"
    "tap 360 900\n"
    "wait-event state state=Home\n";

}  // namespace

// The program under a file size limit of nothing, as on a full quota: the win's save fails and
// says so, and the game goes on to the next stage instead of dying of the limit's signal.
TEST(FullDiskRunTest, AWinWhoseSaveCannotBeWrittenLogsItAndPlaysOn) {
    Testing::TempDir temp;
    const auto script = temp.Path() / "win.txt";
    std::ofstream(script) << WIN_STAGE_ONE_AND_GO_ON;
    // The limit holds for the game's shell alone; the trace goes out through a pipe, which the
    // limit does not touch, and the log, which would go to a file, is dropped.
    Testing::RunOptions limited;
    limited.setUp = "ulimit -f 0";
    limited.keepStderr = false;
    const Testing::ProgramOutput run =
        Testing::RunProgram("--headless --trace --frames 3000 --data-dir " +
                                (temp.Path() / "data").string() + " --script " + script.string(),
                            temp.Path().string(), limited);
    // A process killed by the limit's signal comes back from the shell as 128 + the signal.
    EXPECT_EQ(run.status, 0);
    const std::string& output = run.out;
    EXPECT_NE(output.find("PlayerPrefs Save Error"), std::string::npos);
    EXPECT_EQ(output.find("\"event\":\"save\""), std::string::npos);
    EXPECT_NE(output.find("\"stageId\":2,\"pattern\":\"Pattern_17x17_Easy4\""), std::string::npos);
}
