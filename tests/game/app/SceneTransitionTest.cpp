#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/app/AppTestFixture.h"
#include "game/app/SceneBase.h"
#include "game/app/SceneManager.h"
#include "game/app/TemplateScene.h"
#include "kiln/input/TouchUtility.h"

using Strings = std::vector<std::string>;

namespace {

// A scene that moves on when the test says so, and otherwise only takes the loading screen away.
class ProbeScene : public Project::SceneBase {
public:
    using Project::SceneBase::GotoNextScene;

    Engine::Sequence Load() override {
        co_await Kiln::SceneManagement::SceneBase::Load();
        co_await HideLoading();
    }
};

class SceneTransitionTest : public Testing::AppTest {
protected:
    SceneTransitionTest() {
        Rt().GetScenes().RegisterBuilder("Probe", [](Engine::Runtime& rt, Engine::Scene&) {
            rt.CreateObject("Probe")->AddComponent<ProbeScene>();
        });
    }
    int CountLoaded(const std::string& name) {
        int count = 0;
        for (std::size_t i = 0; i < Rt().GetScenes().LoadedCount(); ++i) {
            count += Rt().GetScenes().LoadedAt(i)->Name() == name ? 1 : 0;
        }
        return count;
    }
    ProbeScene* Primary() {
        auto* manager = Project::SceneManager::Instance();
        return manager != nullptr ? dynamic_cast<ProbeScene*>(manager->CurrentPrimaryScene())
                                  : nullptr;
    }
    // Opened first, the probe bootstraps the app and runs its Load (which has no loading
    // screen to take away).
    void OpenProbe() {
        Open("Probe");
        ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 1; }));
        events.clear();
    }
    void Tap() {
        _platform.QueueInput({Engine::InputEvent::Kind::TouchDown, 0, {300.0f, 600.0f}});
        Step();
        _platform.QueueInput({Engine::InputEvent::Kind::TouchUp, 0, {300.0f, 600.0f}});
        // A scene may run before the manager's touch update in a frame; one more frame lets
        // every reader see the release.
        Step(2);
    }
};

TEST_F(SceneTransitionTest, HideLoadingWithoutALoadingScreenStillFadesWithAFrameBetween) {
    Open("Probe");
    ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 1; }));
    const Strings journal = Journal();
    const std::vector<long long> frames = JournalFrames();
    long long showEnd = -1;
    long long hideStart = -1;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        EXPECT_NE(journal[i], "scene unload Loading");
        showEnd = journal[i] == "fade show end" ? frames[i] : showEnd;
        hideStart = journal[i] == "fade hide start" ? frames[i] : hideStart;
    }
    ASSERT_GE(showEnd, 0);
    EXPECT_EQ(hideStart, showEnd + 1);
}

TEST_F(SceneTransitionTest, AScenesSecondGotoNextSceneDoesNothingWhateverTheName) {
    OpenProbe();
    Engine::Handle<ProbeScene> first(Primary());
    ASSERT_TRUE(first.IsAlive());
    first->GotoNextScene("Probe");
    Step(3);
    first->GotoNextScene("Template");  // mid-fade
    first->GotoNextScene("Probe");
    ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 2; }));
    Step(5);

    EXPECT_EQ(CountEvents("scene load Template"), 0);
    EXPECT_EQ(CountEvents("scene load Loading"), 1);
    EXPECT_EQ(CountEvents("fade show start"), 2);  // one transition, one HideLoading
    // The scene followed itself: one copy, the new one, is primary.
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(CountLoaded("Probe"), 1);
    EXPECT_EQ(CountLoaded("Loading"), 0);
    ProbeScene* second = Primary();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second,
              Rt().GetScenes().FindLoaded("Probe")->FindRoot("Probe")->GetComponent<ProbeScene>());

    // The rule is per scene instance: the new copy makes its own transition.
    events.clear();
    second->GotoNextScene("Probe");
    ASSERT_TRUE(StepUntil([this] { return CountEvents("scene primary Probe") == 1; }));
    EXPECT_EQ(CountEvents("scene load Loading"), 1);
}

TEST_F(SceneTransitionTest, TheTemplateSceneMovesOnAtTheFirstReleaseOnly) {
    Open("Template");
    ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 1; }));
    auto* scene = dynamic_cast<Project::TemplateScene*>(
        Project::SceneManager::Instance()->CurrentPrimaryScene());
    ASSERT_NE(scene, nullptr);
    Step(10);
    EXPECT_FALSE(scene->HasStartedTransition());  // no release yet, no transition

    Tap();
    EXPECT_TRUE(scene->HasStartedTransition());
    Step(3);
    Tap();  // while fading
    ASSERT_TRUE(StepUntil([this] { return CountEvents("scene primary Ingame") == 1; }));
    Step(4);
    Tap();  // the template scene is gone; nothing listens
    ASSERT_TRUE(StepUntil([this] { return CountEvents("fade hide end") == 3; }));
    Step(30);
    EXPECT_EQ(CountEvents("scene load Ingame"), 1);
    EXPECT_EQ(CountEvents("scene load Loading"), 1);
    EXPECT_EQ(CountEvents("scene unload Template"), 1);
}

}  // namespace
