/*
 * Exercises a key-value store kept in a JSON file, and the file helpers for atomic writes, unique
 * temporary files and guarded reads, against real files in a temporary folder. The store tests
 * write through one instance and read back through another on the same path, so what they compare
 * has been through the disk. The helper tests put obstacles in the way first, such as a folder, a
 * symlink, a FIFO or a strict umask, and then check the result or the error text.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/FileUtil.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

// The base gives each test its own _temp folder and a running headless runtime, so no preferences
// file carries over from one test to the next.
class PreferencesTest : public Testing::RuntimeTest {};

TEST_F(PreferencesTest, ValuesPersistAcrossInstances) {
    const auto file = _temp.Path() / "prefs.json";
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.Has("uuid"));
        prefs.Set("uuid", "abc");
        prefs.Set("other", "x\ny\"z");
        // Deleting a key that was never set must leave the other two entries intact.
        prefs.Delete("nothing");
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetString("uuid"), "abc");
    EXPECT_EQ(prefs.GetString("other"), "x\ny\"z");
    EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
    prefs.Delete("uuid");
    // prefs is still alive here, so the second instance sees the removal only if Delete has
    // already written the file, not if saving waits for the destructor.
    EXPECT_FALSE(Preferences(file).Has("uuid"));
    for (const auto& entry : std::filesystem::directory_iterator(_temp.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.json.tmp"))
            << "no temporary file is left";
    }
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const auto file = _temp.Path() / "prefs.json";
    // The unnamed stream closes at the end of this statement, so the broken text is on disk before
    // the store opens it.
    std::ofstream(file) << "{ not json";
    // Must exist before the store is constructed, or a warning logged while loading would be
    // missed.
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
    // The explicit length 7 keeps the zero byte (3 + 1 + 3); built from the bare literal, the
    // string would stop at "one" and the test would not cover binary content.
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, std::string("one\0two", 7)));
    EXPECT_EQ(FileUtil::ReadFile(file).value(), std::string("one\0two", 7));
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "new"));
    EXPECT_EQ(FileUtil::ReadFile(file).value(), "new");
    // A folder that does not exist: the write fails and says so.
    EXPECT_FALSE(FileUtil::WriteFileAtomic(temp.Path() / "no" / "f.bin", "x"));
    EXPECT_FALSE(FileUtil::ReadFile(temp.Path() / "absent").has_value());
}

TEST(FileUtilTest, NothingAtTheOldTemporaryNameBlocksOrRedirectsAnAtomicWrite) {
    Testing::TempDir temp;
    const auto file = temp.Path() / "f.bin";
    const auto outside = temp.Path() / "outside.txt";
    std::ofstream(outside) << "not yours";
    const auto tmp = temp.Path() / "f.bin.tmp";
    for (int kind = 0; kind < 2; ++kind) {
        // Removes a symlink itself, not its target, so outside.txt survives the change from one
        // kind to the next.
        std::filesystem::remove_all(tmp);
        if (kind == 0) {
            // The inner folder makes the obstacle a non-empty directory, which neither a plain
            // unlink nor a rename of a file over it can clear.
            std::filesystem::create_directories(tmp / "in-the-way");
        } else {
            std::filesystem::create_symlink(outside, tmp);
        }
        ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "saved")) << kind;
        EXPECT_EQ(FileUtil::ReadFile(file).value_or(""), "saved");
        EXPECT_EQ(FileUtil::ReadFile(outside).value_or(""), "not yours");
    }
    // Each temporary file is new, and made only where nothing of its name is.
    std::filesystem::path first;
    std::filesystem::path second;
    // The result is an open descriptor that the caller must close, negative on failure; the path
    // chosen comes back through the last argument.
    const int a = FileUtil::CreateUniqueFile(temp.Path(), "x.tmp-", first);
    const int b = FileUtil::CreateUniqueFile(temp.Path(), "x.tmp-", second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.filename().string().starts_with("x.tmp-"));
    EXPECT_EQ(first.parent_path(), temp.Path());
    ::close(a);
    ::close(b);
}

TEST(FileUtilTest, OnlyRegularFilesAreReadAndBigOnesAreRefusedBeforeReading) {
    Testing::TempDir temp;
    const auto fifo = temp.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(temp.Path() / "folder");
    const auto big = temp.Path() / "big";
    std::ofstream(big) << "0123456789";
    struct Case {
        std::filesystem::path path;
        std::uintmax_t limit;
        const char* said;
    };
    const Case cases[] = {
        {fifo, 100, "not a regular file"},  // refused at once: no writer is waited for
        {temp.Path() / "folder", 100, "is a folder"},
        {temp.Path() / "absent", 100, "does not exist"},
        {big, 9, "larger than 9 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(FileUtil::ReadRegularFile(c.path, error, c.limit).has_value()) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        // The big file fails only because of its limit of 9, and ReadFile is given no limit here,
        // so it is left out of this check.
        if (c.path != big) {
            EXPECT_FALSE(FileUtil::ReadFile(c.path).has_value()) << c.said;
        }
    }
    std::string error;
    // The limit is inclusive: the same 10 bytes refused at 9 are read whole at 10.
    EXPECT_EQ(FileUtil::ReadRegularFile(big, error, 10).value_or(""), "0123456789");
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
    // A mask of 077 would cut a requested 0644 down to 0600, while 0 would leave any excess bits
    // in place, so the mode must be exact under both.
    for (const mode_t umask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const mode_t before = ::umask(umask);
        for (const Case& c : cases) {
            SCOPED_TRACE(umask);
            // Every pass writes the same path, so after the first the file being replaced has the
            // other case's mode, which must not carry over.
            ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "x", c.access));
            EXPECT_EQ(std::filesystem::status(file).permissions(), c.mode);
        }
        ::umask(before);
    }
}
