#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/ClearResultView.h"
#include "game/views/IngameView.h"
#include "persistence/FileManager.h"
#include "persistence/PlayerPrefs.h"

using Project::TilePoint;
namespace fs = std::filesystem;

namespace {

// The two-wide legs between the start area and the goal row of the odd stages' board: cutting all
// four sinks the start area with every enemy on it, which wins.
constexpr TilePoint LEGS_ROW_4[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

class WinSaveTest : public Testing::MatchTest {
protected:
    ~WinSaveTest() override { PlayerPrefs::SetSaveOptions({}); }

    // Wins the match of `stageId`, taps the clear view and steps until the next match is built.
    void WinAndGoOn(int stageId) {
        OpenMatch(stageId);
        StartPlay();
        for (const TilePoint& leg : LEGS_ROW_4) {
            Project::IngameSceneAccess::RequestShot(Scene(), leg);
            Step();
        }
        ASSERT_TRUE(StepUntil([this] { return ClearShown(); }, 60 * 10));
        Step(10);
        const glm::vec2 centre = glm::vec2(Rt().ScreenSize()) * 0.5f;
        TouchDown(centre);
        TouchUp(centre);
        ASSERT_TRUE(StepUntil([this] { return CountEvents("stage") == 2; }, 60 * 5));
    }
    bool ClearShown() {
        return Scene().GetIngameView()->GetClearResultView()->Object().ActiveInHierarchy();
    }
    const nlohmann::ordered_json& LastStage() const {
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if ((*event)["event"] == "stage") {
                return *event;
            }
        }
        return events.front();
    }
    const nlohmann::ordered_json& LastEvent(const char* name) const {
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if ((*event)["event"] == name) {
                return *event;
            }
        }
        return events.front();
    }
    // The stage number in the save file as it is on the disk now, read apart from the store.
    int StageIdOnDisk() {
        using Quill::Tarn::Engine::FileManager;
        FileManager file;
        if (!file.Open(SaveFile().string(), FileManager::Mode::Read, true)) {
            return -1;
        }
        const int count = file.ReadInt();
        for (int i = 0; i < count; ++i) {
            const std::string key = file.ReadString();
            const std::string value = file.ReadString();
            if (key == "stageId") {
                return std::stoi(value);
            }
        }
        return -1;
    }
    Project::CommonData& Common() { return *Project::SceneManager::Instance()->GetCommonData(); }
    fs::path SaveFile() {
        return Rt().GetApplication().PersistentDataPath() / "BaseSystemPlayerPrefs.dat";
    }
    // What a fresh process would read from the save file.
    int SavedStageId() {
        PlayerPrefs::ResetForTests();
        return PlayerPrefs::GetInt(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID, -1);
    }
};

TEST_F(WinSaveTest, AWinWhoseSaveFailsSaysSoAndTheNextStageLoadsAllTheSame) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& saveFile)> fault;
        std::function<void(const fs::path& saveFile)> mend;
    };
    const Case cases[] = {
        {"a full disk",
         [](const fs::path&) {
             PlayerPrefs::SetSaveOptions({.writeObserver = [](std::uint64_t, std::size_t) {
                 throw std::system_error(ENOSPC, std::generic_category(), "Cannot write");
             }});
         },
         [](const fs::path&) { PlayerPrefs::SetSaveOptions({}); }},
        {"a folder where the save file goes",
         [](const fs::path& saveFile) { fs::create_directories(saveFile / "in-the-way"); },
         [](const fs::path& saveFile) { fs::remove_all(saveFile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartRuntime();
        PlayerPrefs::ResetForTests();  // a new process on an empty data folder
        fs::remove_all(SaveFile());
        c.fault(SaveFile());
        Engine::LogCapture log;
        WinAndGoOn(1);

        EXPECT_EQ(LastStage()["stageId"], 2);
        EXPECT_EQ(Common().stageId, 2);
        EXPECT_EQ(CountEvents("save"), 0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PlayerPrefs Save Error"));
        EXPECT_FALSE(fs::is_regular_file(SaveFile()));
        // The next stage is played as any other.
        ASSERT_TRUE(StepUntil(
            [this] { return Scene().CurrentState() == Project::IngameScene::State::Home; }));

        // The win is still pending in the store: the save at the next pause writes it, with no
        // new change, and says so in the trace like any other save.
        c.mend(SaveFile());
        _platform.QueuePause(true);
        Step();
        _platform.QueuePause(false);
        Step();
        EXPECT_EQ(CountEvents("save"), 1);
        EXPECT_EQ(LastEvent("save")["stageId"], 2);
        EXPECT_EQ(SavedStageId(), 2);
    }
}

TEST_F(WinSaveTest, TheWonStageIsOnTheDiskWhileTheClearViewWaitsAndItsTapSavesNothingMore) {
    OpenMatch(1);
    StartPlay();
    for (const TilePoint& leg : LEGS_ROW_4) {
        Project::IngameSceneAccess::RequestShot(Scene(), leg);
        Step();
    }
    ASSERT_TRUE(StepUntil([this] { return CountEvents("result") == 1; }, 60 * 10));
    // Saved in the frame the match is won, before the result has played: a phone that ends the
    // app from here on keeps the win.
    EXPECT_EQ(CountEvents("save"), 1);
    EXPECT_EQ(LastEvent("save")["stageId"], 2);
    EXPECT_EQ(StageIdOnDisk(), 2);
    ASSERT_TRUE(StepUntil([this] { return ClearShown(); }, 60 * 10));
    EXPECT_EQ(StageIdOnDisk(), 2);

    Step(10);
    const glm::vec2 centre = glm::vec2(Rt().ScreenSize()) * 0.5f;
    TouchDown(centre);
    TouchUp(centre);
    ASSERT_TRUE(StepUntil([this] { return CountEvents("stage") == 2; }, 60 * 5));
    // The tap only loads the next stage: no second step, no second save.
    EXPECT_EQ(LastStage()["stageId"], 2);
    EXPECT_EQ(Common().stageId, 2);
    EXPECT_EQ(CountEvents("save"), 1);
    EXPECT_EQ(StageIdOnDisk(), 2);
}

TEST_F(WinSaveTest, AWinAtTheHighestStageNumberStaysThere) {
    WinAndGoOn(std::numeric_limits<int>::max());
    EXPECT_EQ(LastStage()["stageId"], 2147483647);
    EXPECT_EQ(Common().stageId, 2147483647);
    EXPECT_EQ(CountEvents("save"), 1);
    EXPECT_EQ(SavedStageId(), 2147483647);
}

}  // namespace
