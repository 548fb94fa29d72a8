/*
 * Drives the scene manager frame by frame with small test scenes and checks which scene is
 * primary, when loads start and end, and what is unloaded. The fixture registers a builder per
 * scene name; most give the root a ProbeScene that writes to `journal`, while a trace listener
 * collects the engine's scene events in `sceneTrace`. The tests compare both records with an exact
 * order. Open() brings in the first scene, whose building creates the manager. Later changes are
 * requested from the manager and spread over several frames, so the step counts matter.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/Scene.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/EventSystem.h"
#include "kiln/LoadingMask.h"
#include "kiln/input/TouchUtility.h"
#include "kiln/scenemanagement/SceneBase.h"
#include "kiln/scenemanagement/SceneManager.h"
#include "kiln/sound/SoundManager.h"
#include "persistence/PlayerPrefs.h"

using namespace Engine;
using Kiln::SceneManagement::SceneBase;
using Kiln::SceneManagement::SceneManager;

namespace {

// Writes "begin <scene> <touch state>" when its Load starts and "end <scene>" when it ends.
// `slow` makes the load wait long after the base frame, so a change can catch it running.
class ProbeScene : public SceneBase {
public:
    // Load() uses this pointer without a check, so the builder or test must set it before the load
    // starts.
    std::vector<std::string>* journal = nullptr;
    bool slow = false;

    // The part before the first co_await runs when the sequence is started, so the touch state
    // written down is the one at that very moment.
    Sequence Load() override {
        // Locals only after the first wait: the scene may be gone by then.
        std::vector<std::string>* out = journal;
        const std::string name = Object().Name();
        const Kiln::TouchUtility* touch = Kiln::TouchUtility::Instance();
        out->push_back("begin " + name + " " +
                       Kiln::TouchStateName(touch != nullptr ? touch->GetTouchState(0)
                                                             : Kiln::TouchState::None));
        // The base load waits one frame, which is why "end" comes a frame after "begin" even when
        // the scene is not slow.
        co_await SceneBase::Load();
        if (slow) {
            // Far longer than the few frames a test steps, so a slow scene does not get to write
            // its "end" line.
            co_await Seconds{100.0};
        }
        out->push_back("end " + name);
    }
};

// Relies on the base Load.
class PlainScene : public SceneBase {};

}  // namespace

class KilnSceneManagerTest : public Testing::RuntimeTest {
protected:
    KilnSceneManagerTest() {
        // A scene root is a top-level object named like its scene.
        for (const char* name : {"Boot", "Ingame", "Loading", "Overlay"}) {
            // The builder runs when the scene is built, not here. It reads `slowLoads` at that
            // time, so a test can still set the flag before it opens a scene.
            Scenes().RegisterBuilder(name, [this](Runtime& rt, Scene& scene) {
                auto* probe = rt.CreateObject(scene.Name())->AddComponent<ProbeScene>();
                // Setting the fields after AddComponent() is early enough, because the load starts
                // later, from the manager.
                probe->journal = &journal;
                probe->slow = slowLoads;
            });
        }
        Scenes().RegisterBuilder("Plain", [](Runtime& rt, Scene& scene) {
            rt.CreateObject(scene.Name())->AddComponent<PlainScene>();
        });
        // The first object named like the scene has no scene base; the second one counts.
        Scenes().RegisterBuilder("Decoy", [this](Runtime& rt, Scene& scene) {
            rt.CreateObject(scene.Name());
            rt.CreateObject(scene.Name())->AddComponent<ProbeScene>()->journal = &journal;
        });
        Rt().GetTrace().AddListener([this](const nlohmann::ordered_json& event) {
            if (event["event"] == "scene") {
                // An entry is the operation followed by the scene name, such as "unload Ingame".
                sceneTrace.push_back(event["op"].get<std::string>() + " " +
                                     event["name"].get<std::string>());
            }
        });
    }
    SceneSystem& Scenes() { return Rt().GetScenes(); }
    SceneManager* Manager() { return SceneManager::BaseInstance(); }
    // Opens the app's first scene and runs one frame: the frame that builds it also starts the
    // manager.
    void Open(const std::string& name) {
        // This only requests the scene; it is built during the step that follows.
        Scenes().LoadAdditiveAsync(name);
        Step();
    }
    // Looks at the first root object only, so it suits scenes whose scene base sits there. A null
    // scene gives null, which lets callers pass on a failed FindLoaded().
    SceneBase* RootOf(Scene* scene) {
        return scene == nullptr ? nullptr : scene->Root(0)->GetComponent<SceneBase>();
    }
    // Scenes may share a name, and FindLoaded() returns a single one, so duplicates have to be
    // counted over the whole list.
    int CountLoaded(const std::string& name) {
        int count = 0;
        for (std::size_t i = 0; i < Scenes().LoadedCount(); ++i) {
            count += Scenes().LoadedAt(i)->Name() == name ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> journal;
    std::vector<std::string> sceneTrace;
    bool slowLoads = false;
};

TEST_F(KilnSceneManagerTest, FirstSceneBuildsThePersistentRootOnceAndLoadsOnce) {
    // No manager exists before the first scene is opened, so the one found below must come from
    // the bootstrap.
    ASSERT_EQ(Manager(), nullptr);
    Open("Overlay");  // not a boot scene: any scene opened first bootstraps

    SceneObject* root = Scenes().PersistentScene().FindRoot("Root");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(&Manager()->Object(), root);
    EXPECT_NE(root->FindChild("EventSystem")->GetComponent<EventSystem>(), nullptr);
    SceneObject* sound = root->FindChild("SoundManager");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->GetComponent<AudioListener>(), nullptr);
    EXPECT_NE(sound->GetComponent<Kiln::SoundManager>(), nullptr);
    EXPECT_NE(Kiln::TouchUtility::Instance(), nullptr);
    EXPECT_EQ(Manager()->CurrentPrimaryScene(), RootOf(Scenes().FindLoaded("Overlay")));

    // A later scene with its own scene base builds no second frame.
    Scenes().LoadAdditiveAsync("Loading");
    Step(4);
    EXPECT_EQ(Scenes().PersistentScene().RootCount(), 1u);
    // The two children are EventSystem and SoundManager; a second bootstrap would have added more.
    EXPECT_EQ(root->ChildCount(), 2u);
    // "Loading" leaves no line here: it was loaded through the scene system and not through the
    // manager, and it is the manager that runs a scene's Load().
    EXPECT_EQ(journal, (std::vector<std::string>{"begin Overlay None", "end Overlay"}));
    // The bootstrap runs while the engine builds the scene, before it reports the load.
    EXPECT_EQ(sceneTrace,
              (std::vector<std::string>{"primary Overlay", "load Overlay", "load Loading"}));
}

TEST_F(KilnSceneManagerTest, TheKeyValueStorePutsItsObjectUnderTheRoot) {
    // The store is process-wide; leave it as fresh as it was found, also when a check fails.
    struct FreshStore {
        FreshStore() { PlayerPrefs::ResetForTests(); }
        ~FreshStore() { PlayerPrefs::ResetForTests(); }
    } freshStore;
    Open("Boot");
    PlayerPrefs::GetInt("stageId", 1);  // first use places the store's object
    SceneObject* root = Scenes().PersistentScene().FindRoot("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FindChild("PlayerPrefs"), nullptr);
    // FindRoot() looks at top-level objects, so null here shows that the object was not left
    // standing beside Root.
    EXPECT_EQ(Scenes().PersistentScene().FindRoot("PlayerPrefs"), nullptr);
}

TEST_F(KilnSceneManagerTest, SoundManagerGetsTheEffectThenMusicPathFormats) {
    Open("Boot");
    auto* sound = Scenes().PersistentScene().FindRoot("Root")->FindChild("SoundManager");
    LogCapture log;
    // The first argument picks the path format and the second is the sound number, padded to three
    // digits: (0, 1) becomes Common/SE/SE001 and (1, 2) becomes Common/BGM/BGM002. Neither sound
    // exists here, so the warnings reveal the paths that were tried.
    EXPECT_EQ(sound->GetComponent<Kiln::SoundManager>()->Preload(0, 1), nullptr);
    EXPECT_EQ(sound->GetComponent<Kiln::SoundManager>()->Preload(1, 2), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Common/SE/SE001"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Common/BGM/BGM002"));
}

TEST_F(KilnSceneManagerTest, InitializeAfterTheFirstFrameStartsTheLoadAtOnce) {
    auto* manager = Make("Root")->AddComponent<SceneManager>();
    manager->Initialize(nullptr);  // so the probe below finds a manager and does not bootstrap
    // This step takes the manager past its first frame. Without it, the Initialize() below would
    // not be the late call this test is about.
    Step();
    auto* probe = Make("Late")->AddComponent<ProbeScene>();
    probe->journal = &journal;
    // Adding a scene base does not start its load while a manager already exists; that takes the
    // Initialize() call.
    ASSERT_TRUE(journal.empty());

    manager->Initialize(probe);
    // No frame has run since Initialize(), so the load's first part must have run inside that
    // call.
    EXPECT_EQ(journal, std::vector<std::string>{"begin Late None"});
    Step();
    EXPECT_EQ(journal.back(), "end Late");
}

TEST_F(KilnSceneManagerTest, ASceneFollowingItselfLeavesExactlyOneCopyAsPrimary) {
    Open("Ingame");
    Step();
    // The old scene is about to be destroyed. A handle can tell that it is gone, whereas a new
    // object might sit at the address a raw pointer still holds.
    Handle<SceneBase> first(Manager()->CurrentPrimaryScene());
    journal.clear();
    sceneTrace.clear();

    // The new copy is loaded before the old one is unloaded, so for a while two scenes have this
    // name. The manager has to end up with the new one, not with the first it finds by name.
    Manager()->ChangePrimaryScene("Ingame");
    Step(5);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(CountLoaded("Ingame"), 1);
    SceneBase* primary = Manager()->CurrentPrimaryScene();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary, RootOf(Scenes().FindLoaded("Ingame")));
    EXPECT_EQ(journal, (std::vector<std::string>{"begin Ingame None", "end Ingame"}));
    EXPECT_EQ(sceneTrace,
              (std::vector<std::string>{"load Ingame", "unload Ingame", "primary Ingame"}));
}

TEST_F(KilnSceneManagerTest, LoadSequenceOutlivesItsSceneUntilTheNextPrimaryLoad) {
    // Has to be set before Open(), since the builder copies it into the probe.
    slowLoads = true;
    Open("Boot");
    const SequenceHandle bootLoad = Manager()->CurrentPrimarySceneSequence();
    ASSERT_TRUE(bootLoad.IsRunning());

    Manager()->ChangePrimaryScene("Ingame");
    Step(2);  // Ingame loaded, Boot unloaded
    ASSERT_EQ(Scenes().FindLoaded("Boot"), nullptr);
    EXPECT_TRUE(bootLoad.IsRunning());  // the manager owns it, not the scene
    // In this frame the load of Ingame begins and takes the place of Boot's, which ends the old
    // sequence.
    Step();
    EXPECT_TRUE(bootLoad.IsEnded());
    EXPECT_TRUE(Manager()->CurrentPrimarySceneSequence().IsRunning());
    // No "end Boot" appears: the sequence was cut off in its long wait and did not run to its last
    // line.
    EXPECT_EQ(journal, (std::vector<std::string>{"begin Boot None", "begin Ingame None"}));
}

TEST_F(KilnSceneManagerTest, BaseLoadTakesOneFrame) {
    Open("Plain");  // the manager's first frame starts the load
    const SequenceHandle load = Manager()->CurrentPrimarySceneSequence();
    ASSERT_TRUE(load.IsValid());
    EXPECT_TRUE(load.IsRunning());
    Step();
    EXPECT_TRUE(load.IsEnded());
}

TEST_F(KilnSceneManagerTest, TouchReadsNoneRightAfterAChangeThoughTheFingerStaysDown) {
    Open("Boot");
    _platform.QueueInput({InputEvent::Kind::TouchDown, 0, {100.0f, 200.0f}});
    // The first frame takes in the new touch, and the second turns it into Hold.
    Step(2);
    ASSERT_EQ(Kiln::TouchUtility::Instance()->GetTouchState(0), Kiln::TouchState::Hold);
    journal.clear();

    Manager()->ChangePrimaryScene("Ingame");
    // Stops in the very frame in which the load begins. The touch reads None for that frame only,
    // so a fixed number of steps could run past it.
    while (journal.empty()) {
        Step();
    }
    EXPECT_EQ(journal.front(), "begin Ingame None");
    EXPECT_EQ(Kiln::TouchUtility::Instance()->GetTouchState(0), Kiln::TouchState::None);
    // Hold comes back without any new input, so the finger was ignored for a frame and not
    // forgotten.
    Step();
    EXPECT_EQ(Kiln::TouchUtility::Instance()->GetTouchState(0), Kiln::TouchState::Hold);
}

TEST_F(KilnSceneManagerTest, SecondarySceneRunsItsLoadAndLeavesThePrimaryAlone) {
    Open("Boot");
    // Lets Boot's load finish first; otherwise its "end" line would land in the journal after it
    // is cleared.
    Step();
    SceneBase* boot = Manager()->CurrentPrimaryScene();
    journal.clear();
    sceneTrace.clear();

    Manager()->AddSecondaryScene("Loading");
    Step(4);
    EXPECT_EQ(Manager()->CurrentPrimaryScene(), boot);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin Loading None", "end Loading"}));
    // There is no "primary" or "unload" entry, so the first scene kept its role and stayed loaded.
    EXPECT_EQ(sceneTrace, (std::vector<std::string>{"load Loading", "secondary Loading"}));
}

TEST_F(KilnSceneManagerTest, TheNewPrimarySceneBecomesTheActiveOne) {
    // Objects made without a parent during the new scene's load must not land in the loading
    // screen (the first scene left loaded once the old primary goes) and die with it.
    Open("Boot");
    Manager()->AddSecondaryScene("Loading");
    Step(3);
    Manager()->ChangePrimaryScene("Ingame");
    Step(5);
    // Without this check, two null pointers would compare as equal below and the test would pass
    // with no scene at all.
    ASSERT_NE(Scenes().FindLoaded("Ingame"), nullptr);
    EXPECT_EQ(Scenes().ActiveScene(), Scenes().FindLoaded("Ingame"));
}

TEST_F(KilnSceneManagerTest, UnloadSecondarySceneTakesTheLowerIndexOfTwoNamesakes) {
    Open("Boot");
    // Both copies are loaded through the scene system, with a step between them, so their order in
    // the loaded list is known.
    Scenes().LoadAdditiveAsync("Overlay");
    Step();
    Scenes().LoadAdditiveAsync("Overlay");
    Step();
    ASSERT_EQ(CountLoaded("Overlay"), 2);
    Scene* older = nullptr;
    Scene* newer = nullptr;
    for (std::size_t i = 0; i < Scenes().LoadedCount(); ++i) {
        // The first match goes to `older` and the next to `newer`. The count of two asserted above
        // makes sure that both get set.
        if (Scenes().LoadedAt(i)->Name() == "Overlay") {
            (older == nullptr ? older : newer) = Scenes().LoadedAt(i);
        }
    }
    Handle<Scene> olderHandle(older);
    Handle<Scene> newerHandle(newer);

    AsyncOperation unload = Manager()->UnloadSecondaryScene("Overlay");
    ASSERT_TRUE(unload.IsValid());
    Step();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_FALSE(olderHandle.IsAlive());
    EXPECT_TRUE(newerHandle.IsAlive());
    // For a name that is not loaded there is nothing to wait for, so the returned operation is
    // invalid.
    EXPECT_FALSE(Manager()->UnloadSecondaryScene("Missing").IsValid());
}

TEST_F(KilnSceneManagerTest, ASceneRootNamedLikeTheSceneWithoutASceneBaseIsPassedOver) {
    Open("Boot");
    Manager()->ChangePrimaryScene("Decoy");
    Step(4);
    Scene* decoy = Scenes().FindLoaded("Decoy");
    ASSERT_NE(decoy, nullptr);
    // The builder makes the bare object first, so the scene base sits on root 1. Root 0 has the
    // right name too, which shows that a matching name alone is not enough.
    EXPECT_EQ(Manager()->CurrentPrimaryScene(), decoy->Root(1)->GetComponent<SceneBase>());
}

namespace {
// One way for a scene to end up without a usable root: it does not exist, its root has another
// name, or its root has no scene base. The last two fields matter only when the scene is
// registered.
struct BrokenScene {
    const char* name;
    bool registered;  // false: no scene of that name exists
    const char* rootName;
    bool withSceneBase;
};
}  // namespace

TEST_F(KilnSceneManagerTest, AChangeToASceneWithoutARootLogsItAndLeavesNoPrimary) {
    const BrokenScene cases[] = {
        {"Nowhere", false, "", false},
        {"Misnamed", true, "SomethingElse", true},
        {"Bare", true, "Bare", false},
    };
    Open("Boot");
    for (const BrokenScene& broken : cases) {
        SCOPED_TRACE(broken.name);
        if (broken.registered) {
            // The case is captured by copy, because the registered builder stays in the scene
            // system after this loop has moved on.
            Scenes().RegisterBuilder(broken.name, [broken](Runtime& rt, Scene&) {
                SceneObject* root = rt.CreateObject(broken.rootName);
                if (broken.withSceneBase) {
                    root->AddComponent<PlainScene>();
                }
            });
        }
        // Start every case from a working primary scene.
        Manager()->Initialize(RootOf(Scenes().FindLoaded("Boot")));
        LogCapture log;
        Manager()->ChangePrimaryScene(broken.name);
        Step(4);
        EXPECT_EQ(Manager()->CurrentPrimaryScene(), nullptr);
        bool named = false;
        for (const LogCapture::Line& line : log.Lines()) {
            // The name is searched with its quotes, so a longer name that merely contains it does
            // not count.
            named |= line.level == LogLevel::Error &&
                     line.text.find(std::string("'") + broken.name + "'") != std::string::npos;
        }
        EXPECT_TRUE(named);
        // Reload Boot for the next case if the change took it away.
        if (Scenes().FindLoaded("Boot") == nullptr) {
            // This only loads the scene again; Initialize() at the top of the loop makes it
            // primary.
            Scenes().LoadAdditiveAsync("Boot");
            Step();
        }
    }
}

TEST_F(KilnSceneManagerTest, AFailedSecondaryAddLogsItAndKeepsThePrimary) {
    // The scene loads, but its single root is not named like it, so there is no scene base to
    // find.
    Scenes().RegisterBuilder("Headless", [](Runtime& rt, Scene&) { rt.CreateObject("Other"); });
    Open("Boot");
    SceneBase* boot = Manager()->CurrentPrimaryScene();
    // The two names fail at different points: "Nowhere" cannot be loaded at all, while "Headless"
    // loads but has no matching root. Boot is not set up again in between, as it has to stay
    // primary throughout.
    for (const char* name : {"Nowhere", "Headless"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Manager()->AddSecondaryScene(name);
        Step(3);
        EXPECT_EQ(Manager()->CurrentPrimaryScene(), boot);
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, name));
    }
}

TEST_F(KilnSceneManagerTest, LoadingMaskSequencesTakeOneFrame) {
    auto* mask = Make("Mask")->AddComponent<Kiln::LoadingMask>();
    // The two sequences are taken as member function pointers, so showing and hiding go through
    // the same checks on one mask.
    for (auto sequence : {&Kiln::LoadingMask::OnShow, &Kiln::LoadingMask::OnHide}) {
        const SequenceHandle running = mask->StartSequence((mask->*sequence)());
        EXPECT_TRUE(running.IsRunning());
        Step();
        EXPECT_TRUE(running.IsEnded());
    }
}
