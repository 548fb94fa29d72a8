/*
 * Checks that Preferences keeps strings in a file across instances and copes with a damaged one,
 * and that FileUtil replaces a file whole with the permissions asked for. Every test writes below
 * a temporary folder of its own.
 */
#include <sys/stat.h>

#include <fstream>

#include "engine/FileUtil.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

class PreferencesTest : public Testing::RuntimeTest {};

TEST_F(PreferencesTest, ValuesPersistAcrossInstances) {
    const auto file = _temp.Path() / "prefs.json";
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.Has("uuid"));
        prefs.Set("uuid", "abc");
        // The newline and the quote must survive being written to the file and read back.
        prefs.Set("other", "x\ny\"z");
        prefs.Delete("nothing");
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetString("uuid"), "abc");
    EXPECT_EQ(prefs.GetString("other"), "x\ny\"z");
    EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
    prefs.Delete("uuid");
    // A second store opens the file while the first still lives, so the deletion must already be
    // on disk and cannot wait for the destructor.
    EXPECT_FALSE(Preferences(file).Has("uuid"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const auto file = _temp.Path() / "prefs.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // store reads it.
    std::ofstream(file) << "{ not json";
    LogCapture capture;
    Preferences prefs(file);
    EXPECT_FALSE(prefs.Has("uuid"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "damaged"));
    EXPECT_EQ(FileUtil::ReadFile(file.string() + ".bad").value_or(""), "{ not json");
    prefs.Set("uuid", "fresh");
    EXPECT_EQ(Preferences(file).GetString("uuid"), "fresh");
}

TEST_F(PreferencesTest, TheRuntimeStoreLivesInTheDataFolder) {
    Rt().GetPreferences().Set("k", "v");
    EXPECT_TRUE(
        std::filesystem::exists(Rt().GetApplication().PersistentDataPath() / "EnginePrefs.json"));
}

TEST(FileUtilTest, AtomicWriteReplacesOrLeavesTheOldFile) {
    Testing::TempDir temp;
    const auto file = temp.Path() / "f.bin";
    // The length is given because a string built from the bare literal would stop at the null and
    // hold only "one".
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, std::string("one\0two", 7)));
    EXPECT_EQ(FileUtil::ReadFile(file).value(), std::string("one\0two", 7));
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "new"));
    EXPECT_EQ(FileUtil::ReadFile(file).value(), "new");
    // A folder that does not exist: the write fails and says so.
    EXPECT_FALSE(FileUtil::WriteFileAtomic(temp.Path() / "no" / "f.bin", "x"));
    EXPECT_FALSE(FileUtil::ReadFile(temp.Path() / "absent").has_value());
}

TEST(FileUtilTest, AnAtomicWriteGivesTheModeAskedForWhateverTheUmask) {
    Testing::TempDir temp;
    const auto file = temp.Path() / "f.bin";
    struct Case {
        FileUtil::FileAccess access;
        std::filesystem::perms mode;
    };
    using std::filesystem::perms;
    const Case cases[] = {
        {FileUtil::FileAccess::OwnerOnly, perms::owner_read | perms::owner_write},
        {FileUtil::FileAccess::EveryoneReads,
         perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
    };
    // A mask of 077 would strip group and other reading from a newly created file, and 0 would
    // strip nothing, so neither mode can come out right in all three rounds by relying on the
    // mask.
    for (const mode_t umask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const mode_t before = ::umask(umask);
        for (const Case& c : cases) {
            SCOPED_TRACE(umask);
            // The same path is written each time, so replacing a file must also change the mode
            // the previous case left.
            ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "x", c.access));
            EXPECT_EQ(std::filesystem::status(file).permissions(), c.mode);
        }
        ::umask(before);
    }
}
