/*
 * Exercises scene loading and unloading, the persistent scene, templates and text assets through
 * the runtime's own systems. The fixture registers a builder for "Level", which runs during a
 * later Step() and not when the load is requested, so tests step between a request and its checks.
 * Wired components note in Awake whether their handle was already set, which shows that a builder
 * finishes before the objects it made wake up. The builder writes to the fixture's journal and
 * counter.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

namespace {

// Remembers whether its field was wired before Awake ran.
class Wired : public Component {
public:
    // Builders assign this after AddComponent has returned. Awake can see it alive only if waking
    // is held back until the builder is done.
    Handle<SceneObject> target;
    bool sawTargetInAwake = false;
    // Optional and borrowed: while it is null, the component keeps its flag and writes no lines.
    std::vector<std::string>* journal = nullptr;

protected:
    void Awake() override {
        sawTargetInAwake = target.IsAlive();
        if (journal != nullptr) {
            journal->push_back("Awake " + Object().Name());
        }
    }
    void OnDestroy() override {
        if (journal != nullptr) {
            journal->push_back("OnDestroy " + Object().Name());
        }
    }
};

}  // namespace

class SceneSystemTest : public Testing::RuntimeTest {
protected:
    SceneSystemTest() {
        // "Level": a root named like the scene whose component points at a second object.
        Rt().GetScenes().RegisterBuilder("Level", [this](Runtime& rt, Scene& scene) {
            SceneObject* root = rt.CreateObject(scene.Name());
            auto* wired = root->AddComponent<Wired>();
            wired->journal = &journal;
            wired->target = rt.CreateObject("Target");
            ++builds;
        });
    }
    SceneSystem& Scenes() { return Rt().GetScenes(); }

    std::vector<std::string> journal;
    int builds = 0;
};

TEST_F(SceneSystemTest, LoadsAppearOnALaterFrameWithFieldsWiredBeforeAwake) {
    AsyncOperation load = Scenes().LoadAdditiveAsync("Level");
    ASSERT_TRUE(load.IsValid());
    // The request is merely queued: the operation is valid, but the builder has not run and the
    // scene cannot be found yet.
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(Scenes().FindLoaded("Level"), nullptr);
    EXPECT_EQ(builds, 0);
    Step();
    EXPECT_TRUE(load.IsDone());
    Scene* level = Scenes().FindLoaded("Level");
    ASSERT_NE(level, nullptr);
    // Objects created without a parent inside a builder land in the scene being built, although
    // Main is still the active one. Their order of creation is the order of the roots.
    ASSERT_EQ(level->RootCount(), 2u);
    EXPECT_EQ(level->Root(0)->Name(), "Level");
    EXPECT_EQ(level->Root(1)->Name(), "Target");
    auto* wired = level->Root(0)->GetComponent<Wired>();
    EXPECT_TRUE(wired->sawTargetInAwake);
}

TEST_F(SceneSystemTest, ScenesListInLoadOrderAndUnloadTakesTheFirstOfAName) {
    Scenes().LoadAdditiveAsync("Level");
    Step();
    Scenes().LoadAdditiveAsync("Level");
    Step();
    ASSERT_EQ(Scenes().LoadedCount(), 3u);  // Main, Level, Level
    Scene* older = Scenes().LoadedAt(1);
    Scene* newer = Scenes().LoadedAt(2);
    Handle<SceneObject> olderRoot(older->Root(0));
    Handle<SceneObject> newerRoot(newer->Root(0));
    // Drops the Awake lines of both copies, so the later comparison sees what the unload alone
    // writes.
    journal.clear();

    AsyncOperation unload = Scenes().UnloadAsync("Level");
    EXPECT_TRUE(olderRoot.IsAlive());  // objects go on a later frame
    Step();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_FALSE(olderRoot.IsAlive());
    EXPECT_TRUE(newerRoot.IsAlive());
    EXPECT_EQ(journal, std::vector<std::string>{"OnDestroy Level"});
    ASSERT_EQ(Scenes().LoadedCount(), 2u);
    EXPECT_EQ(Scenes().FindLoaded("Level"), newer);

    // Two unloads in one frame take both copies, not the same one twice.
    Scenes().LoadAdditiveAsync("Level");
    Step();
    // The second call has to pass over the copy already due to be unloaded and pick the other one.
    Scenes().UnloadAsync("Level");
    Scenes().UnloadAsync("Level");
    Step();
    EXPECT_EQ(Scenes().FindLoaded("Level"), nullptr);
    // With no copy left the request is refused at once, which shows as an invalid operation.
    EXPECT_FALSE(Scenes().UnloadAsync("Level").IsValid());
}

TEST_F(SceneSystemTest, PersistentObjectsSurviveTheirSceneUnload) {
    Scenes().LoadAdditiveAsync("Level");
    Step();
    SceneObject* root = Scenes().FindLoaded("Level")->Root(0);
    Handle<SceneObject> kept(root);
    // The root now belongs to the persistent scene, so unloading "Level" leaves it alone.
    Scenes().MoveToPersistent(*root);
    EXPECT_EQ(root->GetScene(), &Scenes().PersistentScene());
    Scenes().UnloadAsync("Level");
    Step();
    EXPECT_TRUE(kept.IsAlive());
    // A child cannot be moved on its own.
    LogCapture capture;
    SceneObject* child = Make("Child", Make("Parent"));
    Scenes().MoveToPersistent(*child);
    EXPECT_EQ(child->GetScene(), &MainScene());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "top-level"));
}

TEST_F(SceneSystemTest, UnknownScenesAreAnErrorNotACrash) {
    LogCapture capture;
    EXPECT_FALSE(Scenes().LoadAdditiveAsync("Nowhere").IsValid());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));
    // A frame passes to show that the refused load left nothing queued: Main is still the one
    // loaded scene.
    Step();
    EXPECT_EQ(Scenes().LoadedCount(), 1u);
}

TEST_F(SceneSystemTest, ObjectsMadeWithoutParentGoToTheActiveScene) {
    Scenes().LoadAdditiveAsync("Level");
    Step();
    SceneObject* loose = Make("Loose");
    // Loading a scene additively does not make it the active one, that takes SetActiveScene.
    EXPECT_EQ(loose->GetScene(), &MainScene());
    Scenes().SetActiveScene(Scenes().FindLoaded("Level"));
    EXPECT_EQ(Make("Loose2")->GetScene(), Scenes().FindLoaded("Level"));
}

TEST_F(SceneSystemTest, TemplatesBuildUnderTheParentBeforeAnyAwake) {
    Resources& resources = Rt().GetResources();
    resources.RegisterTemplate("Props/Lamp", [this](Runtime& rt, SceneObject* parent) {
        SceneObject* lamp = rt.CreateObject("Lamp", parent);
        auto* wired = lamp->AddComponent<Wired>();
        wired->journal = &journal;
        // The handle is set after AddComponent, and the holder is active. Instantiate must
        // therefore delay Awake until the builder returns, or the component would wake without its
        // target.
        wired->target = rt.CreateObject("Bulb", lamp);
        return lamp;
    });
    SceneObject* holder = Make("Holder");
    // Unlike a scene load, this completes within the call: the object is built and awake without a
    // Step().
    SceneObject* lamp = resources.Instantiate("Props/Lamp", holder);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Parent(), holder);
    EXPECT_TRUE(lamp->GetComponent<Wired>()->sawTargetInAwake);
    EXPECT_NE(holder->FindChild("Lamp/Bulb"), nullptr);

    LogCapture capture;
    EXPECT_EQ(resources.Instantiate("Props/Missing", holder), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Props/Missing"));
}

TEST_F(SceneSystemTest, TextAssetsComeFromTheAssetsFolder) {
    Resources& resources = Rt().GetResources();
    std::filesystem::create_directories(resources.AssetsRoot() / "Data");
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(resources.AssetsRoot() / "Data" / "Table.csv") << "id\n1\n";
    std::ofstream(_temp.Path() / "secret.txt") << "outside";

    // Load paths carry no extension: this name finds Table.csv.
    auto table = resources.Load<TextAsset>("Data/Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text, "id\n1\n");
    // Compares pointers, so the second load must hand back the same object and not an equal copy.
    EXPECT_EQ(resources.Load<TextAsset>("Data/Table"), table);  // cached

    LogCapture capture;
    EXPECT_EQ(resources.Load<TextAsset>("Data/Nothing"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("../secret"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("/etc/passwd"), nullptr);
    // A missing name, a path that climbs out of the folder and an absolute path each return null
    // and log one warning.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
}
