/*
 * Runs the real program through the shell and judges it by its trace, its stderr and the bytes of
 * its save file. The first test runs one command twice on the same data folder: alone, to get a
 * reference save, then while the test process holds a lock on that folder. The second test gives a
 * data path that cannot be made and looks for the error in both the trace and stderr.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

using Testing::ProgramOutput;
using Testing::RunProgram;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a caller must check for emptiness
// before comparing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountEvents(const ProgramOutput& run, const std::string& name) {
    int count = 0;
    for (const auto& event : run.Events()) {
        count += event["event"] == name ? 1 : 0;
    }
    return count;
}

// `level` and `text` are read only once the event is known to be a log; `text` need only be a part
// of the message.
bool HasLog(const ProgramOutput& run, const std::string& level, const std::string& text) {
    for (const auto& event : run.Events()) {
        if (event["event"] == "log" && event["level"] == level &&
            event["text"].get<std::string>().find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(OneGameToASaveTest, ASecondCopyOnTheSameDataFolderSaysSoAndNeverSaves) {
    Testing::TempDir temp;
    const fs::path data = temp.Path() / "data";
    const fs::path script = temp.Path() / "sound.script";
    std::ofstream(script) << "wait-event state state=Home\n"
                             "wait-event fade direction=hide phase=end\n"
                             "tap-button sound\n"
                             "wait-frames 5\n";
    // Both runs share this command, so the lock and the save left by the first run are what set
    // them apart.
    const std::string command = fmt::format("--headless --trace --seed 3 --data-dir {} --script {}",
                                            data.string(), script.string());
    // Alone on its folder, a copy saves the flipped switch.
    const ProgramOutput alone = RunProgram(command, temp.Path().string());
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(CountEvents(alone, "save"), 1);
    const std::string saved = ReadBytes(data / "BaseSystemPlayerPrefs.dat");
    ASSERT_FALSE(saved.empty());

    // A first copy holds the folder for its run; this test process stands in for it.
    const int first = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The lock belongs to this open descriptor. O_CLOEXEC keeps the started shell from inheriting
    // it, and LOCK_NB makes the test fail instead of hang if the folder is still locked.
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    // RunProgram returns only after the program has ended, so the lock is held for the whole
    // second run.
    const ProgramOutput second = RunProgram(command, temp.Path().string());
    ::close(first);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(HasLog(second, "warning", "Another copy of the game is using the data folder"))
        << second.out.substr(0, 2000);
    EXPECT_TRUE(HasLog(second, "warning", "without saving"));
    EXPECT_EQ(CountEvents(second, "save"), 0);
    EXPECT_EQ(ReadBytes(data / "BaseSystemPlayerPrefs.dat"), saved) << "the save is untouched";
    // It played with what it loaded: the switch the first run turned off.
    int homes = 0;
    for (const auto& event : second.Events()) {
        homes += event["event"] == "state" && event["state"] == "Home" ? 1 : 0;
    }
    EXPECT_EQ(homes, 1);
}

TEST(OneGameToASaveTest, ADataFolderThatCannotBeMadeIsSaidInTheTrace) {
    Testing::TempDir temp;
    // A regular file as the parent makes creating the folder fail whatever the user's permissions.
    std::ofstream(temp.Path() / "a-file") << "x";
    const ProgramOutput run = RunProgram(fmt::format("--headless --trace --frames 5 --data-dir {}",
                                                     (temp.Path() / "a-file" / "data").string()),
                                         temp.Path().string());
    EXPECT_TRUE(HasLog(run, "error", "Cannot create the data folder")) << run.out.substr(0, 2000);
    // Once on stderr too, not twice.
    const std::size_t first = run.err.find("Cannot create the data folder");
    // This must stop the test on a miss: npos + 1 wraps to 0, and the search below would start
    // over from the beginning.
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Cannot create the data folder", first + 1), std::string::npos);
}
