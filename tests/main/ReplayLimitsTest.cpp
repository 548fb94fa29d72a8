/*
 * Checks which replay files and options the program turns down, and that a replay stopped by a
 * signal cleans up after itself. IdleReplay builds the input through the program's own Serialize,
 * so a refusal comes from the one thing a case changes. The refusal tests run the real binary and
 * expect status 2, an empty trace and a reason on stderr. The signal test forks the binary itself,
 * because it needs the process id to send the signal and the raw wait status afterwards.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"
#include "main/ReplayFile.h"

using Testing::ProgramOutput;
using Testing::RunProgram;
namespace fs = std::filesystem;

namespace {

// A well-formed replay of `frames` idle frames at 1/60 s.
std::string IdleReplay(long long frames) {
    Glassfall::ReplayRecord record;
    record.version = Glassfall::ReplayVersionStamp();
    record.seed = 5;
    // One entry stands for the whole run of equal frames, so a replay of ten million frames is
    // still a tiny file and the length cases stay far below the size limit.
    record.steps.push_back({frames, 1.0 / 60.0});
    return record.Serialize();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts scratch folders by name prefix. The signal test points TMPDIR at a folder of its own, so
// folders left by other runs can't disturb the count.
int ReplayFolders(const fs::path& tmp) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) {
        count += entry.path().filename().string().starts_with("glassfall-replay-") ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(ReplayLimitsTest, OnlyARegularFileOfAStatedSizeAndLengthIsReplayed) {
    Testing::TempDir temp;
    const fs::path folder = temp.Path() / "a-folder";
    fs::create_directories(folder);
    const fs::path fifo = temp.Path() / "a-pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = temp.Path() / "huge.replay";
    WriteText(huge, IdleReplay(10));
    // 64 << 20 is 67108864, so the file is a single byte over the limit that the expected message
    // names.
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse: quick to make
    const fs::path endless = temp.Path() / "endless.replay";
    // One frame over the limit, paired with the file of exactly 10,000,000 below, so the two pin
    // the boundary from both sides.
    WriteText(endless, IdleReplay(10'000'001));
    const fs::path longest = temp.Path() / "longest.replay";
    WriteText(longest, IdleReplay(10'000'000));

    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {folder, "it is a folder"},
        {fifo, "not a regular file"},  // refused at once: no writer is waited for
        {"/dev/zero", "not a regular file"},
        {huge, "larger than 67108864 bytes"},
        {endless, "more than 10000000 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const ProgramOutput run = RunProgram(
            fmt::format("--headless --trace --replay {}", c.path.string()), temp.Path().string());
        EXPECT_EQ(run.status, 2);
        // An empty trace shows that the refusal came before any frame was played.
        EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 200);
        EXPECT_NE(run.err.find("cannot replay"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // The longest allowed one is read (and would play).
    std::string error;
    // Only the loader is called here, since playing ten million frames would take far too long for
    // a test.
    EXPECT_TRUE(Glassfall::LoadReplayFile(longest, error).has_value()) << error;
}

TEST(ReplayLimitsTest, TheOptionsAReplayFixesItselfAreRefusedWithTheirNames) {
    Testing::TempDir temp;
    const fs::path replay = temp.Path() / "short.replay";
    WriteText(replay, IdleReplay(3));
    const struct {
        const char* options;
        const char* named;
    } cases[] = {
        {"--dt 0.1", "leave out --dt"},
        {"--screen 100x200", "leave out --screen"},
        {"--seed 3 --frames 10", "leave out --seed, --frames"},
        {"--data-dir somewhere", "leave out --data-dir"},
        {"--scene Boot", "leave out --scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramOutput run =
            RunProgram(fmt::format("--headless --trace --replay {} {}", replay.string(), c.options),
                       temp.Path().string());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("--replay plays the run with the step"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
    // The same file without extra options must play to its end; otherwise the refusals above could
    // have come from the file and not from the options.
    const ProgramOutput alone = RunProgram(
        fmt::format("--headless --trace --replay {}", replay.string()), temp.Path().string());
    EXPECT_EQ(alone.status, 0) << alone.err;
}

TEST(ReplayLimitsTest, AnInterruptedReplayRemovesItsScratchFolder) {
    Testing::TempDir temp;
    const fs::path tmp = temp.Path() / "tmp";
    fs::create_directories(tmp);
    const fs::path replay = temp.Path() / "long.replay";
    WriteText(replay, IdleReplay(9'000'000));  // hours of play: it is stopped long before
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The folder tmp is shared by the three rounds, so each round counts on the one before
        // having left it empty.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            // The child's output is thrown away. If execl fails it returns, and _exit then ends
            // the child at once, without running the rest of the test or the parent's exit
            // handlers a second time.
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            ::execl(GLASSFALL_BINARY, GLASSFALL_BINARY, "--headless", "--replay", replay.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Its scratch folder is there once the replay plays.
        for (int i = 0; i < 500 && ReplayFolders(tmp) == 0; ++i) {
            // At most 500 waits of 10 ms, about five seconds, after which the check below fails
            // instead of the test hanging.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // This must hold before the signal is sent, or the zero at the end would also pass for a
        // program that never made a folder.
        EXPECT_EQ(ReplayFolders(tmp), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The process has to die of the signal itself. A handler that cleaned up and then called
        // exit would leave WIFSIGNALED false and fail here, whatever exit code it chose.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReplayFolders(tmp), 0) << "the copy of the save is gone";
    }
}
