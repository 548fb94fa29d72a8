/*
 * Exercises the PlayerPrefs store from its static setters and getters down to the encrypted save
 * file and the uuid copy held in the engine's preferences. Results are checked through the getters
 * and also with ReadSaveFile, which reads the records without the store, so a mistake shared by
 * saving and loading would still show. The store is static and outlives a runtime, so Restart()
 * drops the runtime and resets the store before building a new runtime on the same folder. Tests
 * that restart call Save() first, because the file is what carries the entries across.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <locale>
#include <stdexcept>

#include "engine/SceneObject.h"
#include "persistence/Crypt.h"
#include "persistence/CryptoPrimitives.h"
#include "persistence/PersistenceTestUtil.h"
#include "persistence/PlayerPrefsTestFixture.h"
#include "persistence/RecordCodec.h"

using namespace Quill::Tarn::Engine;
using ::Engine::LogCapture;
using ::Engine::LogLevel;
using PersistenceTest::Bytes;
using PersistenceTest::Entries;
using PersistenceTest::ReadAll;
namespace fs = std::filesystem;

namespace {
// Inside the unnamed namespace this name hides the shared fixture's, so each TEST_F below runs on
// this class and can call SaveGameKeys.
class PlayerPrefsTest : public PersistenceTest::PlayerPrefsTest {
protected:
    // The game's own keys, saved.
    void SaveGameKeys() {
        PlayerPrefs::SetInt("isSoundOn", 1);
        PlayerPrefs::SetInt("isVibrationOn", 0);
        PlayerPrefs::SetInt("stageId", 7);
        PlayerPrefs::Save();
    }
};

const Entries GAME_KEYS = {{"isSoundOn", "1"}, {"isVibrationOn", "0"}, {"stageId", "7"}};
}  // namespace

TEST_F(PlayerPrefsTest, AFirstRunHasNoFileAndGivesTheDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("stageId"));
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), std::nullopt);
    EXPECT_EQ(PlayerPrefs::GetString("name", "guest"), "guest");
    // The reads above put none of their defaults into the store, so there is no change to write
    // and no file is made.
    PlayerPrefs::Save();
    EXPECT_FALSE(fs::exists(SaveFile()));

    // The store's object waits at the top of the persistent scene for the pause call-back.
    ::Engine::SceneObject* host = Rt().GetScenes().PersistentScene().FindRoot("PlayerPrefs");
    // ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetComponent<PlayerPrefs>(), nullptr);
}

TEST_F(PlayerPrefsTest, SavedEntriesComeBackInAFreshProcess) {
    PlayerPrefs::SetInt("stageId", 7);
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "7"}}));
    // A record is a one-byte length and 44 Base64 characters, which hold 32 bytes: the 16-byte IV
    // and one cipher block. A longer text needs more blocks, so this size holds only for short
    // keys and values; here it comes to 135 bytes.
    EXPECT_EQ(fs::file_size(SaveFile()), 3u * 45u);  // count, key, value: 45 bytes each

    PlayerPrefs::SetInt("isSoundOn", 1);
    PlayerPrefs::SetInt("debt", -12);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name", "Pl\u00e4yer \u65e5");
    PlayerPrefs::Save();

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 7);
    // A loaded value is text whatever setter made it, so the int reads back as a string without
    // conversion.
    EXPECT_EQ(PlayerPrefs::GetString("stageId", ""), "7");
    EXPECT_EQ(PlayerPrefs::GetInt("isSoundOn"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("debt"), -12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Pl\u00e4yer \u65e5");
    // Loading is no change: nothing to save.
    fs::remove(SaveFile());
    PlayerPrefs::Save();
    EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(PlayerPrefsTest, KeysKeepTheOrderTheyWereFirstSetIn) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::SetFloat("c", 3.5f);
    PlayerPrefs::SetInt("a", 10);  // keeps its place
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"a", "10"}, {"b", "two"}, {"c", "3.5"}}));

    // The rest works on loaded entries, so the final order also shows that loading keeps the order
    // of the file.
    Restart();
    PlayerPrefs::DeleteKey("b");
    PlayerPrefs::SetString("b", "again");  // a deleted key comes back at the end
    PlayerPrefs::SetInt("A", 0);           // keys are case-sensitive
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"a", "10"}, {"c", "3.5"}, {"b", "again"}, {"A", "0"}}));
}

// The store notes that a setter or a delete was called and does not compare old and new values.
// Save() writes only when such a change is pending, and a successful save clears it.
TEST_F(PlayerPrefsTest, EveryChangeMakesTheNextSaveWriteEvenWhenNothingDiffers) {
    struct Case {
        const char* name;
        void (*change)();
    };
    const Case cases[] = {
        {"same int", [] { PlayerPrefs::SetInt("stageId", 7); }},
        {"same text", [] { PlayerPrefs::SetString("isSoundOn", "1"); }},
        {"missing key deleted", [] { PlayerPrefs::DeleteKey("nothing"); }},
        {"delete all", [] { PlayerPrefs::DeleteAll(); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset store, so neither a pending change nor the entries removed
        // by another case carry over.
        PlayerPrefs::ResetForTests();
        SaveGameKeys();
        // With the file gone, its presence afterwards tells directly whether a save wrote
        // anything.
        fs::remove(SaveFile());
        PlayerPrefs::Save();  // clean: writes nothing
        ASSERT_FALSE(fs::exists(SaveFile())) << c.name;
        c.change();
        PlayerPrefs::Save();
        EXPECT_TRUE(fs::exists(SaveFile())) << c.name;
    }
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllRemoveEntries) {
    SaveGameKeys();
    PlayerPrefs::DeleteKey("isVibrationOn");
    EXPECT_FALSE(PlayerPrefs::HasKey("isVibrationOn"));
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"isSoundOn", "1"}, {"stageId", "7"}}));

    // Saving an empty store still writes a file. If the old one were left in place, the deleted
    // entries would come back at the next start.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("stageId"));
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(), Entries{});
    EXPECT_EQ(fs::file_size(SaveFile()), 45u);  // the count 0 alone
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("stageId", 1), 1);
}

// A value set in this process keeps its kind until the restart, and the getters convert from that
// kind. After loading only text is left, so the same call can end differently.
TEST_F(PlayerPrefsTest, GettersConvertBetweenTheKindsOfValue) {
    PlayerPrefs::SetFloat("half", 2.5f);
    PlayerPrefs::SetFloat("upper", 3.5f);
    PlayerPrefs::SetFloat("negative", -2.5f);
    PlayerPrefs::SetFloat("huge", 1e20f);
    PlayerPrefs::SetInt("count", 3);
    PlayerPrefs::SetString("padded", " 12 ");
    PlayerPrefs::SetString("word", "twelve");
    // Ties go to the even neighbour.
    EXPECT_EQ(PlayerPrefs::GetInt("half"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("upper"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2);
    // 1e20 is far beyond the int maximum of 2147483647, and the getter throws instead of clamping
    // or wrapping.
    EXPECT_THROW(PlayerPrefs::GetInt("huge"), std::out_of_range);
    EXPECT_EQ(PlayerPrefs::GetFloat("count"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("half"), "2.5");
    EXPECT_EQ(PlayerPrefs::GetString("huge"), "1E+20");
    EXPECT_EQ(PlayerPrefs::GetString("count"), "3");
    EXPECT_EQ(PlayerPrefs::GetInt("padded"), 12);
    // Text that is no number throws; it is not treated as a missing key, which would give 0.
    EXPECT_THROW(PlayerPrefs::GetInt("word"), std::invalid_argument);
    EXPECT_THROW(PlayerPrefs::GetFloat("word"), std::invalid_argument);
    PlayerPrefs::Save();

    // After loading every value is text, parsed by the getter that asks.
    Restart();
    // This gave 2 before the restart by rounding the float. Now the value is the text "2.5", which
    // does not parse as an int, while GetFloat still accepts it.
    EXPECT_THROW(PlayerPrefs::GetInt("half"), std::invalid_argument);
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), 1e20f);
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("count"), 3.0f);
}

// For this one key the store keeps two places in step: its own entry, and an encrypted copy in the
// engine's preferences that is read first. The steps below change one place behind the other's
// back to show which wins and when the copy is rebuilt.
TEST_F(PlayerPrefsTest, TheUuidIsMirroredEncryptedIntoTheEnginesStore) {
    ::Engine::Preferences& engine = Rt().GetPreferences();
    PlayerPrefs::SetString("uuid", "device-1");
    const std::string copy = engine.GetString("uuid");
    EXPECT_NE(copy, "device-1");
    EXPECT_EQ(Crypt(Crypt::DefaultSecretKey).DecryptString(copy), "device-1");
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "device-1");

    // The engine's copy wins over the entry.
    engine.Set("uuid", Crypt(Crypt::DefaultSecretKey).Encrypt("device-2"));
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "device-2");

    // Without the copy the entry is read and the copy put back.
    engine.Delete("uuid");
    // The entry still holds device-1, because device-2 was put into the engine's preferences
    // directly.
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "device-1");
    EXPECT_EQ(Crypt(Crypt::DefaultSecretKey).DecryptString(engine.GetString("uuid")), "device-1");

    // The copy alone makes HasKey true; a default given is mirrored once it is used.
    PlayerPrefs::DeleteKey("uuid");
    // Deleting the entry must take the copy with it, or the next read would bring the old value
    // back.
    EXPECT_FALSE(engine.Has("uuid"));
    EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), std::nullopt);
    EXPECT_EQ(PlayerPrefs::GetString("uuid", "fallback"), "fallback");
    EXPECT_TRUE(engine.Has("uuid"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(engine.Has("uuid"));
    engine.Set("uuid", Crypt(Crypt::DefaultSecretKey).Encrypt("only-engine"));
    EXPECT_TRUE(PlayerPrefs::HasKey("uuid"));

    // An empty value is stored but not mirrored; a damaged copy is the caller's error.
    engine.Delete("uuid");
    PlayerPrefs::SetString("uuid", "");
    EXPECT_FALSE(engine.Has("uuid"));
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "");
    engine.Set("uuid", "not an envelope");
    // A copy that cannot be decrypted throws even though the entry holds a usable empty value;
    // there is no fallback to the entry.
    EXPECT_THROW(PlayerPrefs::GetString("uuid"), std::runtime_error);
}

TEST_F(PlayerPrefsTest, PausingSavesChangedEntriesAndResumingDoesNot) {
    PlayerPrefs::SetInt("stageId", 3);
    // The pause is only queued here; Step() delivers it to the store's object, which then saves.
    _platform.QueuePause(true);
    Step();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "3"}}));

    _platform.QueuePause(false);
    Step();
    PlayerPrefs::SetInt("stageId", 4);
    _platform.QueuePause(false);  // already resumed: no call-back
    Step();
    // The store already holds 4, so the 3 in the file shows that resuming wrote nothing.
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "3"}}));
    _platform.QueuePause(true);
    Step();
    EXPECT_EQ(ReadSaveFile(), (Entries{{"stageId", "4"}}));
}

TEST_F(PlayerPrefsTest, TheStoresObjectGoesUnderTheProvidedParent) {
    ::Engine::SceneObject* root = Make("Root");
    Rt().GetScenes().MoveToPersistent(*root);
    PlayerPrefs::SetHostParentProvider([root] { return root; });
    // Any use of the store makes its object, so the provider has to be set before this call. The
    // key does not matter.
    PlayerPrefs::HasKey("x");
    ::Engine::SceneObject* host = root->FindChild("PlayerPrefs");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetComponent<PlayerPrefs>(), nullptr);
    EXPECT_EQ(Rt().GetScenes().PersistentScene().FindRoot("PlayerPrefs"), nullptr);
}

TEST_F(PlayerPrefsTest, TheStoreWorksWithoutAnEngineInAGivenFolder) {
    _runtime.reset();
    // Reset comes before UseDataFolder, since a reset also forgets the folder, as the end of this
    // test shows.
    PlayerPrefs::ResetForTests();
    const fs::path folder = _temp.Path() / "tool";
    fs::create_directories(folder);
    PlayerPrefs::UseDataFolder(folder.string());
    PlayerPrefs::SetInt("stageId", 9);
    PlayerPrefs::SetString("uuid", "no-engine");  // no engine store to mirror into
    PlayerPrefs::Save();
    // The path is spelled out because SaveFile() asks the runtime for its folder, and there is
    // none here.
    EXPECT_EQ(ReadSaveFile(folder / "BaseSystemPlayerPrefs.dat"),
              (Entries{{"stageId", "9"}, {"uuid", "no-engine"}}));
    PlayerPrefs::ResetForTests();
    EXPECT_THROW(PlayerPrefs::HasKey("stageId"), std::runtime_error);  // no folder at all
}

TEST_F(PlayerPrefsTest, TheStoreNeverReachesIntoARuntimeThatHasGone) {
    SaveGameKeys();
    PlayerPrefs::SetInt("stageId", 8);
    // Taken while the runtime still lives, as DataDir() reads it from there.
    const fs::path dataPath = DataDir();
    _runtime.reset();  // without resetting the store: its object went with the runtime
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 8);
    // A uuid lookup would normally consult the engine's preferences too; with the runtime gone,
    // only the entries may be asked.
    EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
    PlayerPrefs::SetInt("stageId", 9);

    // A later runtime: the store still has its entries and none of the old runtime's objects.
    NewRuntime(dataPath);
    _platform.QueuePause(true);
    Step();
    EXPECT_EQ(Rt().GetScenes().PersistentScene().FindRoot("PlayerPrefs"), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("stageId"), 9);
    // The new runtime has no store object to save on pause, so the save is made by hand. It
    // includes the 9 set while no runtime existed.
    PlayerPrefs::Save();
    EXPECT_EQ(ReadSaveFile(),
              (Entries{{"isSoundOn", "1"}, {"isVibrationOn", "0"}, {"stageId", "9"}}));
}

TEST_F(PlayerPrefsTest, SavingLeavesTheGameRandomStreamAlone) {
    // A copy of the generator's state. Encryption needs random IVs, and if a save drew them from
    // the game's generator, the next number would differ from the one this copy gives.
    const ::Engine::Random before = Rt().GetRandom();
    SaveGameKeys();
    ::Engine::Random expected = before;
    EXPECT_EQ(Rt().GetRandom().NextUInt(), expected.NextUInt());
}

TEST_F(PlayerPrefsTest, NumbersAreWrittenAndReadTheSameUnderAnyLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale owns the facet and deletes it with its last reference. Under it a stream
    // would print 0.5 as "0,5".
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetInt("stageId", -1234567);
    PlayerPrefs::Save();
    const Entries saved = ReadSaveFile();
    Restart();
    const float volume = PlayerPrefs::GetFloat("volume");
    const int stage = PlayerPrefs::GetInt("stageId");
    // Saving, restarting and reading all ran under the comma locale; it is put back before the
    // checks so that it does not reach their output or later tests.
    std::locale::global(previous);
    EXPECT_EQ(saved, (Entries{{"volume", "0.5"}, {"stageId", "-1234567"}}));
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(stage, -1234567);
}
