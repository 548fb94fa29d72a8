#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "persistence/PersistenceTestUtil.h"
#include "persistence/PlayerPrefsTestFixture.h"

using PersistenceTest::Entries;
namespace fs = std::filesystem;

namespace {
using PlayerPrefsCorpusTest = PersistenceTest::PlayerPrefsTest;
}  // namespace

// Makes the fuzzer's seed files with the real store and checks that each loads back. With
// GLASSFALL_WRITE_CORPUS=<folder> set it also leaves them there, which is how the checked-in seed
// corpus (fuzz/corpus/PlayerPrefsLoadFuzz) is made, from the top of the tree:
//   GLASSFALL_WRITE_CORPUS=$PWD/fuzz/corpus/PlayerPrefsLoadFuzz
//   <build>/tests/glassfall_tests --gtest_filter='PlayerPrefsCorpus*'
TEST_F(PlayerPrefsCorpusTest, SeedFilesAreRealSaveFilesThatLoadBack) {
    const std::string longNote(100, 'n');  // its envelope text needs a two-byte count
    struct Seed {
        const char* name;
        std::function<void()> fill;
        Entries entries;
    };
    const Seed seeds[] = {
        {"game-keys",
         [] {
             PlayerPrefs::SetInt("isSoundOn", 1);
             PlayerPrefs::SetInt("isVibrationOn", 1);
             PlayerPrefs::SetInt("stageId", 1);
         },
         {{"isSoundOn", "1"}, {"isVibrationOn", "1"}, {"stageId", "1"}}},
        {"stage-7", [] { PlayerPrefs::SetInt("stageId", 7); }, {{"stageId", "7"}}},
        {"empty", [] { PlayerPrefs::DeleteAll(); }, {}},
        {"mixed",
         [] {
             PlayerPrefs::SetInt("isSoundOn", 0);
             PlayerPrefs::SetFloat("volume", 0.75f);
             PlayerPrefs::SetInt("debt", -12);
             PlayerPrefs::SetString("name", "Pl\u00e4yer \u65e5");
             PlayerPrefs::SetString("uuid", "0f8fad5b-d9cb-469f-a165-70867728950e");
         },
         {{"isSoundOn", "0"},
          {"volume", "0.75"},
          {"debt", "-12"},
          {"name", "Pl\u00e4yer \u65e5"},
          {"uuid", "0f8fad5b-d9cb-469f-a165-70867728950e"}}},
        {"long-value",
         [&longNote] { PlayerPrefs::SetString("note", longNote); },
         {{"note", longNote}}},
    };
    const char* out = std::getenv("GLASSFALL_WRITE_CORPUS");
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        PlayerPrefs::ResetForTests();
        fs::remove(SaveFile());
        seed.fill();
        PlayerPrefs::Save();
        EXPECT_EQ(ReadSaveFile(), seed.entries);
        if (out != nullptr) {
            fs::create_directories(out);
            fs::copy_file(SaveFile(), fs::path(out) / (std::string(seed.name) + ".dat"),
                          fs::copy_options::overwrite_existing);
        }
        Restart();
        for (const auto& [key, value] : seed.entries) {
            EXPECT_EQ(PlayerPrefs::GetString(key), value) << key;
        }
    }
}
