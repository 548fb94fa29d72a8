#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <functional>
#include <stdexcept>

#include "persistence/Crypt.h"
#include "persistence/CryptoPrimitives.h"
#include "persistence/PersistenceTestUtil.h"
#include "persistence/PlayerPrefsTestFixture.h"
#include "persistence/RecordCodec.h"

using namespace Quill::Tarn::Engine;
using ::Engine::LogCapture;
using ::Engine::LogLevel;
using PersistenceTest::AsBytes;
using PersistenceTest::Bytes;
using PersistenceTest::Entries;
using PersistenceTest::ReadAll;
using PersistenceTest::WriteAll;
namespace fs = std::filesystem;

namespace {
constexpr std::size_t RECORD = 45;  // one encrypted count, key or short value

class PlayerPrefsRobustnessTest : public PersistenceTest::PlayerPrefsTest {
protected:
    // isSoundOn=1, isVibrationOn=0, stageId=7: seven records of 45 bytes.
    Bytes SaveGameKeys() {
        PlayerPrefs::SetInt("isSoundOn", 1);
        PlayerPrefs::SetInt("isVibrationOn", 0);
        PlayerPrefs::SetInt("stageId", 7);
        PlayerPrefs::Save();
        return ReadAll(SaveFile());
    }

    // The record at `offset` with the last byte of its IV flipped: its padding no longer checks.
    static Bytes DamageRecord(Bytes file, std::size_t offset) {
        const std::string text(file.begin() + offset + 1, file.begin() + offset + RECORD);
        Bytes envelope = CryptoPrimitives::Base64Decode(text);
        envelope[15] ^= 0x01;
        const std::string damaged = CryptoPrimitives::Base64Encode(envelope);
        std::copy(damaged.begin(), damaged.end(), file.begin() + offset + 1);
        return file;
    }

    // Entries of the data folder named like a save's temporary file.
    int TemporaryFiles() {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            count += entry.path().filename().string().starts_with("BaseSystemPlayerPrefs.dat.tmp")
                         ? 1
                         : 0;
        }
        return count;
    }

    static Bytes EncryptedIntRecord(Crypt& crypt, std::int32_t value) {
        RecordCodec::Bytes out;
        RecordCodec(&crypt).WriteInt(out, value);
        return out;
    }

    // A count record made under another secret key that the real key surely cannot read (with
    // random IVs about one in 256 would pass the padding check by chance).
    static Bytes ForeignCountRecord() {
        Crypt foreign("SecretBBBBBB");
        Crypt own(Crypt::DefaultSecretKey);
        for (;;) {
            Bytes record = EncryptedIntRecord(foreign, 3);
            const std::string text(record.begin() + 1, record.end());
            if (!own.Decrypt(CryptoPrimitives::Base64Decode(text), Crypt::DefaultKeyBase)) {
                return record;
            }
        }
    }
};

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST_F(PlayerPrefsRobustnessTest, ADamagedFileLogsTheLoadErrorKeepsWhatWasReadAndGoesOn) {
    const Bytes good = SaveGameKeys();
    ASSERT_EQ(good.size(), 7 * RECORD);
    Crypt crypt(Crypt::DefaultSecretKey);
    const Bytes tail(good.begin() + RECORD, good.end());

    struct Case {
        const char* name;
        Bytes file;
        int entriesKept;  // of isSoundOn, isVibrationOn, stageId in that order
    };
    const Case cases[] = {
        {"not a save file", AsBytes("this is not a save file at all"), 0},
        {"empty", {}, 0},
        {"cut inside the second key", Bytes(good.begin(), good.begin() + 3 * RECORD + 20), 1},
        {"cut after the first entry", Bytes(good.begin(), good.begin() + 3 * RECORD), 1},
        {"cut inside the last value", Bytes(good.begin(), good.end() - 1), 2},
        {"count larger than the entries", Concat(EncryptedIntRecord(crypt, 5), tail), 3},
        {"damaged second value", DamageRecord(good, 4 * RECORD), 1},
        {"damaged count", DamageRecord(good, 0), 0},
        {"written under another secret key", Concat(ForeignCountRecord(), tail), 0},
        {"record that is not Base64",
         [&] {
             Bytes file = good;
             file[RECORD + 5] = '*';
             return file;
         }(),
         0},
        {"a length of 2 GB", Concat(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, good), 0},
    };
    const char* keys[] = {"isSoundOn", "isVibrationOn", "stageId"};
    const int values[] = {1, 0, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(SaveFile(), c.file);
        Restart();
        {
            LogCapture capture;  // ends before its runtime does
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), i < c.entriesKept ? values[i] : -1)
                    << keys[i];
            }
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "PlayerPrefs Load Error."));
        }

        // The store goes on working, and its next save is readable.
        PlayerPrefs::SetInt("stageId", 2);
        PlayerPrefs::Save();
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 2);
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
    }
}

TEST_F(PlayerPrefsRobustnessTest, AFailedWriteLeavesTheOldFileWholeAndTheEntriesUnsaved) {
    const Bytes old = SaveGameKeys();
    PlayerPrefs::SetInt("stageId", 8);
    PlayerPrefs::SetString("name", "x");  // 9 records of 45 bytes: 405
    for (std::uint64_t limit : {0u, 1u, 44u, 45u, 100u, 404u}) {
        SCOPED_TRACE(limit);
        PlayerPrefs::SetSaveOptions(
            {.writeObserver = [limit](std::uint64_t written, std::size_t next) {
                if (written + next > limit) {
                    throw std::runtime_error("No space left on device");
                }
            }});
        {
            LogCapture capture;
            bool saved = true;
            EXPECT_NO_THROW(saved = PlayerPrefs::Save());
            EXPECT_FALSE(saved);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "No space left on device"));
        }
        EXPECT_EQ(ReadAll(SaveFile()), old);
        EXPECT_EQ(TemporaryFiles(), 0);
    }
    // Still unsaved: a save without a further change writes the entries.
    PlayerPrefs::SetSaveOptions({});
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(
        ReadSaveFile(),
        (Entries{{"isSoundOn", "1"}, {"isVibrationOn", "0"}, {"stageId", "8"}, {"name", "x"}}));
}

using PlayerPrefsRobustnessDeathTest = PlayerPrefsRobustnessTest;

TEST_F(PlayerPrefsRobustnessDeathTest, AProcessKilledPartWayThroughASaveLeavesTheOldFileWhole) {
    // The default style forks at the statement, so the child dies in the middle of this very
    // save, with the old file on disk exactly as the parent wrote it.
    const Bytes old = SaveGameKeys();
    // 270: every record but the last is on disk.
    for (std::uint64_t killAt : {0u, 45u, 180u, 270u}) {
        SCOPED_TRACE(killAt);
        EXPECT_EXIT(
            {
                PlayerPrefs::SetSaveOptions(
                    {.writeObserver = [killAt](std::uint64_t written, std::size_t) {
                        if (written >= killAt) {
                            ::_exit(3);  // no clean-up of any kind, as when the phone dies
                        }
                    }});
                PlayerPrefs::SetInt("stageId", 8);
                PlayerPrefs::SetInt("isSoundOn", 0);
                PlayerPrefs::Save();
            },
            ::testing::ExitedWithCode(3), "");
        EXPECT_EQ(ReadAll(SaveFile()), old);
    }
    // The next run loads the old file as it was, and its own save goes through.
    Restart();
    {
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 7);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    }
    PlayerPrefs::SetInt("stageId", 9);
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 9);
}

TEST_F(PlayerPrefsRobustnessDeathTest, AFileSizeLimitFailsTheSaveAndTheProcessGoesOn) {
    // A real refusal of the system, as on a full disk: past the limit write() fails with EFBIG
    // (the signal that would end the process is ignored, as a launcher may well leave it).
    const Bytes old = SaveGameKeys();
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 100;  // two records of the seven fit
            ::setrlimit(RLIMIT_FSIZE, &limit);
            PlayerPrefs::SetInt("stageId", 8);
            LogCapture capture;
            bool saved = true;
            try {
                saved = PlayerPrefs::Save();
            } catch (...) {
                ::_exit(4);
            }
            const bool said = capture.Contains(LogLevel::Error, "PlayerPrefs Save Error") &&
                              capture.Contains(LogLevel::Error, std::strerror(EFBIG));
            const bool leftNoTemporary = TemporaryFiles() == 0;
            ::_exit(!saved && said && leftNoTemporary ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(SaveFile()), old);
}

TEST_F(PlayerPrefsRobustnessTest, ASaveThatCannotWriteItsFileSaysSoAndTriesAgainLater) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> block;  // returns what to remove to unblock
    };
    const Case cases[] = {
        {"the save file cannot be replaced",
         [](const fs::path& file) {
             fs::create_directories(file / "in-the-way");
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::ResetForTests();
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        const fs::path blocker = c.block(SaveFile());
        PlayerPrefs::SetInt("stageId", 5);
        {
            LogCapture capture;
            PlayerPrefs::Save();
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "PlayerPrefs Save Error"));
        }
        EXPECT_FALSE(fs::is_regular_file(SaveFile()));
        EXPECT_EQ(TemporaryFiles(), 0) << "the failed save's temporary file is gone";
        fs::remove_all(blocker);
        PlayerPrefs::Save();  // no new change, but the entries were never saved
        EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "5"}}));
    }
}

TEST_F(PlayerPrefsRobustnessTest, AnUnreadableFileIsKeptBesideTheNewOne) {
    const Bytes first = AsBytes("damaged once");
    WriteAll(SaveFile(), first);
    // Reading alone changes nothing on disk.
    EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
    PlayerPrefs::Save();
    EXPECT_EQ(ReadAll(SaveFile()), first);
    EXPECT_FALSE(fs::exists(SaveFile().string() + ".bad"));

    PlayerPrefs::SetInt("stageId", 2);
    {
        LogCapture capture;
        PlayerPrefs::Save();
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, ".bad"));
    }
    EXPECT_EQ(ReadAll(SaveFile().string() + ".bad"), first);
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "2"}}));

    // A later save of a file that loaded well keeps nothing more.
    PlayerPrefs::SetInt("stageId", 3);
    PlayerPrefs::Save();
    EXPECT_FALSE(fs::exists(SaveFile().string() + ".bad.2"));

    // A second damage does not overwrite the first one kept.
    const Bytes second = AsBytes("damaged twice");
    WriteAll(SaveFile(), second);
    Restart();
    PlayerPrefs::SetInt("stageId", 4);
    PlayerPrefs::Save();
    EXPECT_EQ(ReadAll(SaveFile().string() + ".bad"), first);
    EXPECT_EQ(ReadAll(SaveFile().string() + ".bad.2"), second);
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "4"}}));
}
