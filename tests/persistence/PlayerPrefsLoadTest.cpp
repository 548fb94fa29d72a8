#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persistence/PersistenceTestUtil.h"
#include "persistence/PlayerPrefsTestFixture.h"

using ::Engine::LogCapture;
using ::Engine::LogLevel;
using PersistenceTest::AsBytes;
using PersistenceTest::Bytes;
using PersistenceTest::Entries;
using PersistenceTest::ReadAll;
using PersistenceTest::WriteAll;
using Quill::Tarn::Engine::FileManager;
namespace fs = std::filesystem;

namespace {

// The user that a child process becomes when the tests run as root.
constexpr uid_t NOBODY = 65534;

class PlayerPrefsLoadTest : public PersistenceTest::PlayerPrefsTest {
protected:
    Bytes SaveStage(int stageId) {
        PlayerPrefs::SetInt("stageId", stageId);
        EXPECT_TRUE(PlayerPrefs::Save());
        return ReadAll(SaveFile());
    }
    // A name a save's temporary file may have; each save makes a fresh one.
    fs::path TemporaryFile() { return SaveFile().string() + ".tmp-x7Qa2P"; }
};

// Root reads every file whatever its mode, so a permission test run as root would test nothing.
// The child that runs the check gives up root first (an ordinary user needs not); it ends the
// process with 2 when it cannot.
void BecomeOrdinaryUser() {
    if (::geteuid() != 0) {
        return;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) {
        std::fprintf(stderr, "cannot give up root: %s\n", std::strerror(errno));
        ::_exit(2);
    }
}

// Ends the child process: 0 when `ok`, else 1 with the reason on stderr.
void ExitWith(bool ok, const char* failure) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", failure);
    }
    ::_exit(ok ? 0 : 1);
}

}  // namespace

using PlayerPrefsLoadDeathTest = PlayerPrefsLoadTest;

TEST_F(PlayerPrefsLoadDeathTest, ASaveFileThatCannotBeReadIsReportedAndKeptAsideBeforeTheNextSave) {
    const Bytes old = SaveStage(7);
    Restart();
    ::chmod(SaveFile().c_str(), 0);
    if (::geteuid() == 0) {
        // The child's own folder and file, as a player's would be.
        ::chmod(_temp.Path().c_str(), 0755);
        ASSERT_EQ(::chown(DataDir().c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(::chown(SaveFile().c_str(), NOBODY, NOBODY), 0);
    }
    EXPECT_EXIT(
        {
            BecomeOrdinaryUser();
            const int probe = ::open(SaveFile().c_str(), O_RDONLY);
            if (probe >= 0) {
                ExitWith(false, "the save file is still readable");
            }
            LogCapture capture;
            const bool defaults = PlayerPrefs::GetInt("stageId", 1) == 1;
            const bool warned = capture.Contains(LogLevel::Warning, SaveFile().string()) &&
                                capture.Contains(LogLevel::Warning, std::strerror(EACCES)) &&
                                capture.Count(LogLevel::Error) == 0;
            PlayerPrefs::SetInt("stageId", 2);
            const bool saved = PlayerPrefs::Save();
            ExitWith(defaults && warned && saved, "no defaults, no warning or no save");
        },
        ::testing::ExitedWithCode(0), "");
    // The progress in the old file is still there, beside the new save.
    EXPECT_EQ(ReadAll(SaveFile().string() + ".bad"), old);
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "2"}}));
}

TEST_F(PlayerPrefsLoadTest, AFolderWhereTheSaveFileBelongsIsReportedAtLoad) {
    fs::create_directories(SaveFile() / "in-the-way");
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, SaveFile().string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "folder"));
    // Nothing of it is touched, and a save says that it failed.
    PlayerPrefs::SetInt("stageId", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_directory(SaveFile() / "in-the-way"));
}

TEST_F(PlayerPrefsLoadTest, AnUnfinishedSaveLeftByAKillIsRemovedAtLoad) {
    SaveStage(7);
    // The fixed name of earlier builds goes too.
    const fs::path legacy = SaveFile().string() + ".tmp";
    for (const Bytes& leftover : {Bytes{}, AsBytes("half a save")}) {
        Restart();
        WriteAll(TemporaryFile(), leftover);
        WriteAll(legacy, leftover);
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 7);
        EXPECT_FALSE(fs::exists(TemporaryFile()));
        EXPECT_FALSE(fs::exists(legacy));
        EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
    }
    // Nothing else is touched: not a file of another name, nor a folder of a temporary name.
    Restart();
    WriteAll(DataDir() / "BaseSystemPlayerPrefs.dat.old", AsBytes("mine"));
    fs::create_directories(TemporaryFile());
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 7);
    EXPECT_TRUE(fs::exists(DataDir() / "BaseSystemPlayerPrefs.dat.old"));
    EXPECT_TRUE(fs::is_directory(TemporaryFile()));
}

TEST_F(PlayerPrefsLoadTest, ATemporaryFileThatAnotherSaveIsWritingIsLeftAlone) {
    SaveStage(7);
    Restart();
    FileManager writer;  // holds the file as a save of another process would
    ASSERT_TRUE(writer.Open(TemporaryFile().string(), FileManager::Mode::Write, true));
    writer.WriteInt(1);
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 7);
    EXPECT_TRUE(fs::exists(TemporaryFile()));
    EXPECT_EQ(fs::file_size(TemporaryFile()), 45u);
}
