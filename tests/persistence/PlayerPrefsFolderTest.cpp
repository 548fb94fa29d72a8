#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "persistence/PersistenceTestUtil.h"
#include "persistence/PlayerPrefsTestFixture.h"

using ::Engine::LogCapture;
using ::Engine::LogLevel;
using PersistenceTest::AsBytes;
using PersistenceTest::Bytes;
using PersistenceTest::Entries;
using PersistenceTest::ReadAll;
using PersistenceTest::WriteAll;
namespace fs = std::filesystem;

namespace {

// What the data folder holds besides the save file: the entries it may gather from a player, a
// backup tool or an earlier build, none of which may block, redirect or hang the game.
class PlayerPrefsFolderTest : public PersistenceTest::PlayerPrefsTest {
protected:
    fs::path Outside() { return _temp.Path() / "elsewhere"; }
    void SaveStage(int stageId) {
        PlayerPrefs::SetInt("stageId", stageId);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
};

TEST_F(PlayerPrefsFolderTest, NothingAtATemporaryNameBlocksOrRedirectsASave) {
    const Bytes notOurs = AsBytes("a file of someone else's");
    struct Case {
        const char* what;
        std::function<void(const fs::path&, const fs::path& outsideFile)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directories(p / "x"); }},
        {"a link to a file outside",
         [](const fs::path& p, const fs::path& outsideFile) {
             fs::create_symlink(outsideFile, p);
         }},
        {"a dangling link",
         [](const fs::path& p, const fs::path& outsideFile) {
             fs::create_symlink(outsideFile.string() + ".new", p);
         }},
        {"a pipe", [](const fs::path& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        fs::remove_all(Outside());
        fs::create_directories(Outside());
        const fs::path outsideFile = Outside() / "important.txt";
        WriteAll(outsideFile, notOurs);
        // The name every save used to write, and a name of the kind saves use now.
        for (const char* suffix : {".tmp", ".tmp-AAAAAA"}) {
            c.make(SaveFile().string() + suffix, outsideFile);
        }
        LogCapture capture;
        SaveStage(4);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "4"}}));
        EXPECT_EQ(ReadAll(outsideFile), notOurs);
        EXPECT_FALSE(fs::exists(outsideFile.string() + ".new"));
        // Nothing of them is touched either.
        EXPECT_TRUE(fs::exists(fs::symlink_status(SaveFile().string() + ".tmp")));
        EXPECT_TRUE(fs::exists(fs::symlink_status(SaveFile().string() + ".tmp-AAAAAA")));
    }
}

TEST_F(PlayerPrefsFolderTest, ASaveFileThatIsALinkIsSavedThroughToItsTargetBesideIt) {
    fs::create_directories(Outside());
    const fs::path target = Outside() / "save.dat";
    SaveStage(6);
    fs::rename(SaveFile(), target);
    fs::create_symlink(target, SaveFile());
    Restart();
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 6);
        EXPECT_TRUE(capture.Contains(LogLevel::Info, target.string()));
    }
    SaveStage(7);
    // One copy, the link's target, holds the new stage; the link stays a link.
    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    EXPECT_EQ(fs::read_symlink(SaveFile()), target);
    EXPECT_EQ(ReadSaveFile(target), (Entries{{"stageId", "7"}}));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(Outside())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left beside the target";
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 7);
}

TEST_F(PlayerPrefsFolderTest, ALinkToAFolderOrToNothingSaysWhatTheSaveWillDo) {
    // To a folder: nothing can be saved, and nothing is (the link is not replaced behind it).
    fs::create_directories(Outside() / "folder");
    fs::create_symlink(Outside() / "folder", SaveFile());
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "nothing can be saved"));
        PlayerPrefs::SetInt("stageId", 2);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "PlayerPrefs Save Error"));
    }
    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    EXPECT_TRUE(fs::is_directory(Outside() / "folder"));

    // To nothing that exists: said at the start, and the save replaces the link with the file.
    fs::remove(SaveFile());
    fs::create_symlink(Outside() / "gone" / "save.dat", SaveFile());
    Restart();
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "replaces the link"));
    }
    SaveStage(3);
    EXPECT_FALSE(fs::is_symlink(SaveFile()));
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "3"}}));
}

TEST_F(PlayerPrefsFolderTest, APipeInPlaceOfTheSaveFileIsRefusedAtOnceAndKeptAside) {
    ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0600), 0);
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);  // no writer is waited for
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not a regular file"));
    }
    SaveStage(2);
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "2"}}));
    struct stat info {};
    ASSERT_EQ(::lstat((SaveFile().string() + ".bad").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(PlayerPrefsFolderTest, ASecondCopyOfTheGameOnTheSameFolderPlaysWithoutSaving) {
    SaveStage(8);
    Restart();
    // Another process holds the folder, as a first copy of the game does for its whole run.
    const int other = ::open(DataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const Bytes before = ReadAll(SaveFile());
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 8);  // what there is loads
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Another copy of the game"));
        PlayerPrefs::SetInt("stageId", 6);
        PlayerPrefs::SetInt("isSoundOn", 0);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(capture.Count(LogLevel::Error), 0) << "said once, at the start";
    }
    EXPECT_EQ(ReadAll(SaveFile()), before);
    // The first copy's leftovers are its own: the second one removes nothing.
    WriteAll(SaveFile().string() + ".tmp-BBBBBB", AsBytes("being written"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 8);
    EXPECT_TRUE(fs::exists(SaveFile().string() + ".tmp-BBBBBB"));

    // Once the first copy has gone, the next run owns the save.
    ::close(other);
    Restart();
    SaveStage(9);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 9);
}

}  // namespace
