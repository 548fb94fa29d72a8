/*
 * Runs the app's start-up in a simulated runtime and checks it through the event journal, the
 * loaded scenes, the log and the shared CommonData. Start-up goes from Boot through a Loading
 * scene to Ingame, with the fader covering the screen at the start and again while Loading is
 * removed. CommonData is reached through the scene manager, so a scene must be open before a test
 * reads it. Saved settings have to be written before the read that should see them, and a second
 * start-up within one test needs RestartRuntime first.
 */
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/actors/EffectManager.h"
#include "game/app/AppTestFixture.h"
#include "game/app/CommonData.h"
#include "game/app/InstallAttribution.h"
#include "game/app/SceneManager.h"
#include "game/app/SocialSdkController.h"
#include "game/app/SoundManager.h"
#include "game/app/Transition.h"
#include "game/authoring/LoadingSpinner.h"
#include "game/match/IngameScene.h"
#include "persistence/PlayerPrefs.h"

using Strings = std::vector<std::string>;

namespace {

class AppStartupTest : public Testing::AppTest {
protected:
    // Looks among the roots of the persistent scene, whose objects outlive the change from Boot to
    // Ingame. Gives null when there is no such root, which the callers check.
    Engine::SceneObject* PersistentRoot(const char* name) {
        return Rt().GetScenes().PersistentScene().FindRoot(name);
    }
    // Counts instead of looking for a first match, so a scene loaded twice is noticed as well as
    // one left behind.
    int CountLoaded(const std::string& name) {
        int count = 0;
        for (std::size_t i = 0; i < Rt().GetScenes().LoadedCount(); ++i) {
            count += Rt().GetScenes().LoadedAt(i)->Name() == name ? 1 : 0;
        }
        return count;
    }
    // Start-up is over once the loading screen has gone and the fader has cleared after it.
    void RunStartup() {
        Open("Boot");
        // The fader clears twice: first over the loading screen, then over Ingame once Loading has
        // gone. Waiting for the first alone would stop halfway through.
        ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 2; }));
    }
};

TEST_F(AppStartupTest, StartupFollowsTheOrderOfTheAppFrame) {
    RunStartup();
    Strings order;
    for (const std::string& line : Journal()) {
        // Fades are left out here, so the list holds just the scene changes and the bootstrap.
        // Loading comes in as a secondary scene, which leaves Boot primary until Ingame is loaded;
        // Boot is then unloaded before Ingame takes its place, and Loading goes last.
        if (line.starts_with("scene") || line == "bootstrap") {
            order.push_back(line);
        }
    }
    EXPECT_EQ(order,
              (Strings{"scene primary Boot", "bootstrap", "scene load Boot", "scene load Loading",
                       "scene secondary Loading", "scene load Ingame", "scene unload Boot",
                       "scene primary Ingame", "scene unload Loading"}));

    // Covered, Loading added, cleared over it, the change; then covered, Loading gone, cleared.
    Strings steps;
    for (const std::string& line : Journal()) {
        // The same journal filtered again, this time for the fades and the scene changes they must
        // hide.
        if (line.starts_with("fade") || line == "scene load Loading" ||
            line == "scene load Ingame" || line == "scene unload Loading") {
            steps.push_back(line);
        }
    }
    EXPECT_EQ(steps,
              (Strings{"fade show start", "fade show end", "fade hide start", "scene load Loading",
                       "fade hide end", "scene load Ingame", "fade show start", "fade show end",
                       "scene unload Loading", "fade hide start", "fade hide end"}));

    // Every fade takes 0.2 s: twelve frames of 1/60 s.
    const Strings journal = Journal();
    // Runs in step with the journal: entry i is the frame in which line i was written.
    const std::vector<long long> frames = JournalFrames();
    long long started = -1;
    int fades = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (journal[i].starts_with("fade") && journal[i].ends_with("start")) {
            // One variable is enough because the fades do not overlap, as the order checked above
            // shows: each end belongs to the latest start. A start in frame 30 must have its end
            // in frame 42.
            started = frames[i];
        } else if (journal[i].starts_with("fade") && journal[i].ends_with("end")) {
            EXPECT_EQ(frames[i] - started, 12) << "fade " << fades;
            ++fades;
        }
    }
    // Two covers and two clears. Without this count the loop would also pass on a journal with no
    // fades in it.
    EXPECT_EQ(fades, 4);
}

TEST_F(AppStartupTest, StartupLeavesThePersistentFrameAndOneIngameAsPrimary) {
    RunStartup();
    Engine::SceneObject* root = PersistentRoot("Root");
    ASSERT_NE(root, nullptr);
    for (const char* child : {"EventSystem", "SoundManager", "BlackFader", "PlayerPrefs"}) {
        EXPECT_NE(root->FindChild(child), nullptr) << child;
    }
    auto* manager = Project::SceneManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->Object(), root);
    ASSERT_NE(manager->GetCommonData(), nullptr);
    // The transition in CommonData must be the very component on BlackFader, not a second fader
    // elsewhere.
    EXPECT_EQ(manager->GetCommonData()->transition.Get(),
              root->FindChild("BlackFader")->GetComponent<Project::Transition>());
    EXPECT_NE(Project::EffectManager::Instance(), nullptr);

    // The fader ends clear, and the boot scene's SDK objects outlived the boot scene.
    Engine::UiImage* image = manager->GetCommonData()->transition->Image();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(CountLoaded("Boot"), 0);
    EXPECT_EQ(CountLoaded("Loading"), 0);
    ASSERT_EQ(CountLoaded("Ingame"), 1);
    ASSERT_NE(PersistentRoot("InstallAttribution"), nullptr);
    EXPECT_TRUE(PersistentRoot("InstallAttribution")
                    ->GetComponent<Project::InstallAttribution>()
                    ->IsStarted());
    EXPECT_NE(PersistentRoot("SocialSdkController"), nullptr);
    // Exactly one call to each SDK over the whole start-up; being activated again by a later scene
    // would show as 2.
    EXPECT_EQ(CountEvents("sdk social activateApp"), 1);
    EXPECT_EQ(CountEvents("sdk attribution start"), 1);

    Engine::Scene* ingame = Rt().GetScenes().FindLoaded("Ingame");
    // The manager must point at the scene component in the loaded Ingame, so the primary scene it
    // reports and the scene on show are the same.
    EXPECT_EQ(manager->CurrentPrimaryScene(),
              ingame->FindRoot("Ingame")->GetComponent<Project::IngameScene>());
}

TEST_F(AppStartupTest, FirstRunReadsTheDefaults) {
    RunStartup();
    const Project::CommonData& common = *Project::SceneManager::Instance()->GetCommonData();
    EXPECT_TRUE(common.isSoundOn);
    EXPECT_TRUE(common.isVibrationOn);
    EXPECT_EQ(common.stageId, 1);
    EXPECT_TRUE(Project::SoundManager::Instance().IsSoundOn());
}

TEST_F(AppStartupTest, TheSoundSwitchFollowsTheCommonData) {
    Open("Boot");
    Project::CommonData* common = Project::SceneManager::Instance()->GetCommonData();
    ASSERT_NE(common, nullptr);
    // Nothing is called on the sound manager after the change: its switch reads CommonData each
    // time it is asked, so it holds no copy that could go stale.
    common->isSoundOn = false;
    EXPECT_FALSE(Project::SoundManager::Instance().IsSoundOn());
    common->isSoundOn = true;
    EXPECT_TRUE(Project::SoundManager::Instance().IsSoundOn());
}

TEST_F(AppStartupTest, BootReadsTheSavedSettingsAgainBeforeItLeaves) {
    Open("Boot");
    // Changed between the manager's read and the boot scene's: the second read wins.
    PlayerPrefs::SetInt(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID, 4);
    PlayerPrefs::SetInt(Project::CommonData::PLAYER_PREFS_KEY_IS_SOUND_ON, 0);
    // Stops as the first covering fade begins. The boot scene has made its second read by then,
    // while Ingame is still to come.
    ASSERT_TRUE(StepUntilEvent("fade", "direction", "show"));
    const Project::CommonData& common = *Project::SceneManager::Instance()->GetCommonData();
    EXPECT_EQ(common.stageId, 4);
    EXPECT_FALSE(common.isSoundOn);
}

namespace {
struct BrokenTable {
    const char* name;
    const char* text;  // none: no table at all
    const char* logFragment;
};
}  // namespace

TEST_F(AppStartupTest, ABrokenStageTableStopsTheRunWithAnError) {
    const BrokenTable cases[] = {
        {"missing", nullptr, "resource is missing"},
        {"id not a number", "id,name\n1,One\nx,Two\n", "line 3"},
        {"empty id", "id,name\n,One\n", "line 2"},
    };
    for (const BrokenTable& broken : cases) {
        SCOPED_TRACE(broken.name);
        RestartRuntime();  // the app bootstraps once per runtime
        // A null text stands for no table at all, which is a different failure from a table with
        // bad contents. Either choice has to be in place before Boot opens, since that is when the
        // table is read.
        if (broken.text != nullptr) {
            UsePrivateStageTable(broken.text);
        } else {
            UseNoAssets();
        }
        // Made afresh for each case and before Boot opens, so it catches this start-up's errors
        // and an earlier case's lines cannot satisfy the checks.
        Engine::LogCapture log;
        Open("Boot");
        // More than three fades' worth of frames at 12 each, time enough for a start-up that was
        // not halted to give itself away.
        Step(40);

        EXPECT_TRUE(Rt().GetApplication().IsQuitRequested());
        EXPECT_EQ(Rt().GetApplication().ExitCode(), Project::AUTHORING_ERROR_EXIT_CODE);
        // Guards the constant itself: an exit code of 0 would tell the calling process that the
        // run had succeeded.
        EXPECT_NE(Project::AUTHORING_ERROR_EXIT_CODE, 0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Common/Data/StageData/StageData"));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, broken.logFragment));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "authoring error"));
        // Halted, not limping: no manager to reach, no fade, the boot scene never left.
        EXPECT_EQ(Project::SceneManager::Instance(), nullptr);
        // The halted manager still exists and can be reached through the base class, although the
        // project's own Instance gives null. That makes it possible to check that it began no
        // scene change.
        auto* halted = Kiln::SceneManagement::SceneManager::BaseInstance();
        ASSERT_NE(halted, nullptr);
        EXPECT_FALSE(halted->CurrentPrimarySceneSequence().IsValid());  // no scene loads at all
        EXPECT_EQ(CountEvents("bootstrap"), 0);
        EXPECT_EQ(CountEvents("fade show start"), 0);
        EXPECT_EQ(CountLoaded("Boot"), 1);
    }
}

TEST_F(AppStartupTest, AStageTableWithAHeaderAndNoRowsIsEmptyAndTheGamePlaysOn) {
    // The board comes from the stage number alone, so an empty table takes nothing from play:
    // a warning says so, and start-up goes on to the stage saved.
    UsePrivateStageTable("id,name\r\n\r\n");
    // Not the default of 1, so the final check can tell the saved stage from a fallback.
    PlayerPrefs::SetInt(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID, 2);
    Engine::LogCapture log;
    RunStartup();
    EXPECT_FALSE(Rt().GetApplication().IsQuitRequested());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Common/Data/StageData/StageData"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "holds no stage"));

    // The ASSERT inside RunStartup ends that helper alone, so the test checks again before it
    // dereferences the manager.
    ASSERT_NE(Project::SceneManager::Instance(), nullptr) << "start-up stopped";
    const Project::CommonData& common = *Project::SceneManager::Instance()->GetCommonData();
    EXPECT_TRUE(common.stageDataLoader.Rows().empty());
    // With no rows, looking up an id gives null, yet the saved stage 2 is kept and Ingame still
    // reaches its home state.
    EXPECT_EQ(common.stageDataLoader.Get(1), nullptr);
    EXPECT_EQ(common.stageId, 2);
    Engine::Scene* ingame = Rt().GetScenes().FindLoaded("Ingame");
    ASSERT_NE(ingame, nullptr);
    const auto* scene = ingame->FindRoot("Ingame")->GetComponent<Project::IngameScene>();
    EXPECT_EQ(scene->CurrentState(), Project::IngameScene::State::Home);
    EXPECT_EQ(CountEvents("bootstrap"), 1);
}

}  // namespace

namespace {

TEST_F(AppStartupTest, NothingOfOneRunReachesTheNext) {
    Open("Boot");
    // Changed in memory only, never saved: a new process would not see it.
    Project::SceneManager::Instance()->GetCommonData()->isSoundOn = false;
    PlayerPrefs::SetInt(Project::CommonData::PLAYER_PREFS_KEY_STAGE_ID, 9);
    // Replaces the switch on the sound manager itself, a second way for state to leak besides
    // CommonData and the saved settings.
    Project::SoundManager::Instance().SetSoundSwitch([] { return false; });

    RestartRuntime();
    // Both instances are null between the restart and the next Boot, so nothing can reach an
    // object of the earlier run.
    EXPECT_EQ(Project::SceneManager::Instance(), nullptr);
    EXPECT_EQ(Project::EffectManager::Instance(), nullptr);
    EXPECT_TRUE(Project::SoundManager::Instance().IsSoundOn());

    RunStartup();
    const Project::CommonData& common = *Project::SceneManager::Instance()->GetCommonData();
    EXPECT_EQ(common.stageId, 1);
    EXPECT_TRUE(common.isSoundOn);
    // The journal begins again with the runtime as well; a shared one would count 2 here.
    EXPECT_EQ(CountEvents("bootstrap"), 1);
}

}  // namespace

namespace {

TEST_F(AppStartupTest, TheLoadingScreenCoversTheScreenBelowTheFader) {
    // Opened on its own, the loading screen stays: nothing takes it away.
    Open("Loading");
    Step(2);
    Engine::Scene* loading = Rt().GetScenes().FindLoaded("Loading");
    ASSERT_NE(loading, nullptr);

    // Whatever the player taps lands on the loading screen's dark background.
    for (glm::vec2 point :
         {glm::vec2(5.0f, 5.0f), glm::vec2(360.0f, 640.0f), glm::vec2(715.0f, 1275.0f)}) {
        // The first hit is the topmost graphic. The points lie near two opposite corners and at
        // the centre, so a background that stopped short of the edges would be caught.
        const auto hits = Engine::EventSystem::RaycastAll(Rt(), point);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().object->Name(), "Background");
        EXPECT_EQ(hits.front().object->GetScene(), loading);
        const glm::vec4 colour = hits.front().graphic->color;
        // Dark means that the three channels add up to less than 0.5; full alpha then makes sure
        // that nothing shows through.
        EXPECT_LT(colour.r + colour.g + colour.b, 0.5f);
        EXPECT_EQ(colour.a, 1.0f);
    }
    std::vector<Engine::UiText*> texts;
    loading->FindRoot("Loading")->GetComponentsInChildren(texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Loading");

    // The fader draws above it and the dots take turns.
    const auto hitsWhileCovered = [this] {
        return Engine::EventSystem::RaycastAll(Rt(), {360.0f, 640.0f});
    };
    // Opening Loading alone is enough for the manager and its fader to exist; they do not depend
    // on Boot being the first scene.
    Project::Transition* fader =
        Project::SceneManager::Instance()->GetCommonData()->transition.Get();
    fader->Show(nullptr);
    // No frame has passed since Show, so the fader takes the hits from the very start of the fade,
    // before the screen is dark.
    EXPECT_EQ(hitsWhileCovered().front().object->Name(), "Image");
    // "Image" is a common name, so the parent is checked to be sure that it is the fader's.
    EXPECT_EQ(hitsWhileCovered().front().object->Parent()->Name(), "BlackFader");
    auto* spinner = loading->FindRoot("Loading")->GetComponentInChildren<Project::LoadingSpinner>();
    ASSERT_NE(spinner, nullptr);
    std::vector<int> lit;
    for (int i = 0; i < 4; ++i) {
        // Read before each wait, so the four entries are the dots lit at 0, 0.25, 0.5 and 0.75 s
        // from here. With three dots the sequence runs like 0, 1, 2, 0, and the fourth entry
        // repeats the first.
        lit.push_back(spinner->LitDot());
        Step(15);  // a quarter of a second
    }
    EXPECT_NE(lit[0], lit[1]);
    EXPECT_NE(lit[1], lit[2]);
    EXPECT_EQ(lit[3], lit[0]);  // three dots, round and round
}

}  // namespace
