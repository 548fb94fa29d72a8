/*
 * Checks how the common data reads its settings from the preference store, writes them back and
 * loads the stage table, without starting any scene. Values pass from the store through
 * LoadPlayData into plain fields and return through SavePlayData. Relaunch between the two makes
 * the next read come from the file, which separates what was saved from what was only held in
 * memory.
 */
#include <optional>
#include <string>
#include <vector>

#include "game/app/AppTestFixture.h"
#include "game/app/CommonData.h"
#include "kiln/data/SimpleCsvDataLoader.h"
#include "persistence/PlayerPrefs.h"

using Project::CommonData;

namespace {

// Plain common data on a runtime without the app frame; the store lives in the test's folder.
class CommonDataTest : public Testing::AppTest {
protected:
    CommonDataTest() {
        // Added beside the fixture's own listener, to keep the save events apart from the rest of
        // the trace.
        Rt().GetTrace().AddListener([this](const nlohmann::ordered_json& event) {
            if (event["event"] == "save") {
                saves.push_back(event);
            }
        });
    }
    // A new process: the store forgets what it holds and reads its file again at first use.
    void Relaunch() { PlayerPrefs::ResetForTests(); }

    std::vector<nlohmann::ordered_json> saves;
};

TEST_F(CommonDataTest, ConstructionLoadsTheTableAndSetsTheConstructionValues) {
    // These are the values before any settings are read: vibration off and stage 0, where a first
    // LoadPlayData gives on and 1. The stage table, in contrast, is loaded by the constructor
    // itself.
    const CommonData common(Rt());
    EXPECT_TRUE(common.isSoundOn);
    EXPECT_FALSE(common.isVibrationOn);
    EXPECT_EQ(common.stageId, 0);
    EXPECT_FALSE(common.transition.IsAlive());
    EXPECT_FALSE(common.stageDataLoader.Rows().empty());
    EXPECT_NE(common.stageDataLoader.Get(1), nullptr);
}

TEST_F(CommonDataTest, TheFirstRunHasSoundAndVibrationOnAtStageOne) {
    CommonData common(Rt());
    // Turned off first, so that finding it on again proves the load overwrote the field with the
    // default.
    common.isSoundOn = false;
    common.LoadPlayData();
    EXPECT_TRUE(common.isSoundOn);
    EXPECT_TRUE(common.isVibrationOn);
    EXPECT_EQ(common.stageId, 1);
    EXPECT_FALSE(
        PlayerPrefs::HasKey(CommonData::PLAYER_PREFS_KEY_STAGE_ID));  // reading writes nothing
}

TEST_F(CommonDataTest, AnyNonZeroSwitchReadsAsOnAndSavesBackAsOne) {
    PlayerPrefs::SetInt(CommonData::PLAYER_PREFS_KEY_IS_SOUND_ON, 2);
    PlayerPrefs::SetInt(CommonData::PLAYER_PREFS_KEY_IS_VIBRATION_ON, -7);
    // A stored 0 is not the same as a missing key, which would give stage 1.
    PlayerPrefs::SetInt(CommonData::PLAYER_PREFS_KEY_STAGE_ID, 0);
    PlayerPrefs::Save();
    Relaunch();

    CommonData common(Rt());
    common.LoadPlayData();
    EXPECT_TRUE(common.isSoundOn);
    EXPECT_TRUE(common.isVibrationOn);
    EXPECT_EQ(common.stageId, 0);  // taken as stored
    common.SavePlayData();
    // Drops the values in memory, so the checks below read what SavePlayData put in the file: 2
    // and -7 have both become 1.
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt(CommonData::PLAYER_PREFS_KEY_IS_SOUND_ON), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(CommonData::PLAYER_PREFS_KEY_IS_VIBRATION_ON), 1);
}

TEST_F(CommonDataTest, SavingWritesAllThreeKeysToTheFileAndTracesThem) {
    CommonData common(Rt());
    common.LoadPlayData();
    common.isSoundOn = false;
    common.stageId = 7;
    common.SavePlayData();
    // One event for the whole save, not one for each key.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["stageId"], 7);
    EXPECT_EQ(saves[0]["isSoundOn"], false);
    EXPECT_EQ(saves[0]["isVibrationOn"], true);

    Relaunch();
    CommonData next(Rt());
    next.LoadPlayData();
    EXPECT_FALSE(next.isSoundOn);
    EXPECT_TRUE(next.isVibrationOn);
    EXPECT_EQ(next.stageId, 7);
}

TEST_F(CommonDataTest, ASavedTextWhereANumberBelongsFallsBackToItsDefault) {
    // The key exists but holds text, so the load takes the default of 1 and logs a warning that
    // names the key.
    PlayerPrefs::SetString(CommonData::PLAYER_PREFS_KEY_STAGE_ID, "seven");
    CommonData common(Rt());
    Engine::LogCapture log;
    common.LoadPlayData();
    EXPECT_EQ(common.stageId, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "stageId"));
}

TEST_F(CommonDataTest, IntegerListsKeptAsCommaJoinedText) {
    // Not the result of any valid text below, so a fallback cannot be mistaken for a parsed list.
    // Spaces and a plus sign are accepted, but one empty, non-numeric or too large entry rejects
    // the whole list: "1,,3" does not become 1 and 3.
    const std::vector<int> fallback{9, 9};
    struct Case {
        std::optional<std::string> stored;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {std::nullopt, fallback}, {"1,2,3", {1, 2, 3}},      {" -4 , +5,6 ", {-4, 5, 6}},
        {"1,,3", fallback},       {"1,a", fallback},         {"", fallback},
        {"1,", fallback},         {"99999999999", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        // Removes the text of the case before, so the case without a value really finds no key.
        PlayerPrefs::DeleteKey("list");
        if (c.stored) {
            PlayerPrefs::SetString("list", *c.stored);
        }
        EXPECT_EQ(CommonData::GetPlayerPrefsCsv("list", fallback), c.expected);
    }
    CommonData::SetPlayerPrefsCsv("list", {3, -1, 20});
    EXPECT_EQ(PlayerPrefs::GetString("list"), std::optional<std::string>("3,-1,20"));
    // An empty list is stored as empty text, which the cases above read as the fallback. It
    // therefore does not come back as an empty list.
    CommonData::SetPlayerPrefsCsv("list", {});
    EXPECT_EQ(PlayerPrefs::GetString("list"), std::optional<std::string>(""));
}

TEST_F(CommonDataTest, AMissingTableThrowsFromTheConstructor) {
    UseNoAssets();
    Engine::LogCapture log;
    // The failure is reported twice: thrown to the caller and logged with the path of the table.
    EXPECT_THROW(CommonData{Rt()}, Kiln::CsvDataError);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Common/Data/StageData/StageData"));
}

}  // namespace
