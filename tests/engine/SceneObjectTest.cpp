/*
 * Drives a runtime frame by frame to check how scene objects and their components live: waking,
 * updating, parenting, pausing and being destroyed. Recorder components push tagged lines into a
 * journal owned by the fixture, and the tests compare that journal, or the state of the objects,
 * with what the frames should have produced. Awake runs inside the call that adds or activates a
 * component, while Start, Update and the actual destruction wait for Step(). The order of
 * activation, Destroy and Step() calls in a test is therefore part of what it checks.
 */
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/Component.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

namespace {

// Records the order of the engine's calls into a shared journal.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>* journal, std::string tag = "c")
        : _journal(journal), _tag(std::move(tag)) {}
    int updates = 0;

protected:
    void Awake() override { _journal->push_back(_tag + ".Awake"); }
    void Start() override { _journal->push_back(_tag + ".Start"); }
    void Update() override {
        ++updates;
        _journal->push_back(_tag + ".Update");
    }
    void OnDestroy() override { _journal->push_back(_tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        _journal->push_back(_tag + (paused ? ".Pause" : ".Resume"));
    }

private:
    // Borrowed, not owned. Several recorders can share one journal, which is why each line carries
    // the tag.
    std::vector<std::string>* _journal;
    std::string _tag;
};

// The tolerance is absolute and applies to each axis. Rotations leave small rounding residue, so
// an exact comparison would fail on values that are right.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

}  // namespace

class SceneObjectTest : public Testing::RuntimeTest {
protected:
    std::vector<std::string> journal;
};

TEST_F(SceneObjectTest, LifecycleCallsComeInOrder) {
    SceneObject* object = Make("A");
    object->AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, std::vector<std::string>{"c.Awake"});  // at creation
    Step();
    Step();
    Rt().Destroy(object);
    EXPECT_EQ(journal.back(), "c.Update");  // destruction waits for the end of the frame
    Step();
    // The first frame runs Start and Update, the second Update alone. The third still updates the
    // object although its destruction was already requested, and OnDestroy comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.Start", "c.Update", "c.Update",
                                                 "c.Update", "c.OnDestroy"}));
}

TEST_F(SceneObjectTest, InactiveObjectsWakeOnActivationAndSkipUpdates) {
    SceneObject* parent = Make("Parent");
    SceneObject* child = Make("Child", parent);
    parent->SetActive(false);
    // ActiveSelf is the child's own flag, ActiveInHierarchy also takes its ancestors into account.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    auto* recorder = child->AddComponent<Recorder>(&journal);
    Step();
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    // Awake was held back while the parent was off and runs inside SetActive, before another
    // frame. Start still waits for the next Step().
    EXPECT_EQ(journal, std::vector<std::string>{"c.Awake"});
    Step();
    EXPECT_EQ(recorder->updates, 1);
    // Disabling the component stops its Update even though the object stays active, so the count
    // remains 1.
    recorder->SetEnabled(false);
    Step();
    EXPECT_EQ(recorder->updates, 1);
}

TEST_F(SceneObjectTest, HandlesReadEmptyAfterDeferredDestroy) {
    SceneObject* parent = Make("Parent");
    SceneObject* child = Make("Child", parent);
    auto* component = child->AddComponent<Recorder>(&journal);
    Handle<SceneObject> parentHandle(parent);
    Handle<SceneObject> childHandle(child);
    Handle<Recorder> componentHandle(component);
    // A handle to a derived component converts to one of its base type and follows the same
    // component, so both must read empty together.
    Handle<Component> baseHandle = componentHandle;

    Rt().Destroy(parent);
    EXPECT_TRUE(childHandle.IsAlive());  // still there until the frame ends
    // The request marks the whole subtree at once, although parent and child stay alive until the
    // frame ends. After Step() the raw pointers dangle, so the checks there go through the
    // handles.
    EXPECT_TRUE(parent->IsDestroyRequested());
    EXPECT_TRUE(child->IsDestroyRequested());
    Step();
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_FALSE(baseHandle);
    EXPECT_EQ(MainScene().RootCount(), 0u);
    EXPECT_EQ(Rt().LiveComponentCount(), 0u);
}

TEST_F(SceneObjectTest, DestroyingOneComponentKeepsTheObject) {
    SceneObject* object = Make("A");
    auto* first = object->AddComponent<Recorder>(&journal, "a");
    object->AddComponent<Recorder>(&journal, "b");
    Rt().Destroy(first);
    Rt().Destroy(first);  // twice is harmless
    Step();
    EXPECT_EQ(object->ComponentCount(), 1u);
    // Two requests for one component must still give a single OnDestroy.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.Update"), 1);
}

namespace {
// On waking, adds components and a child to its own object.
class Spawner : public Component {
public:
    explicit Spawner(std::vector<std::string>* journal) : _journal(journal) {}

protected:
    void Awake() override {
        // Twenty additions are enough to outgrow the spare room of a small array, so a walk that
        // kept iterators across Awake would be caught.
        for (int i = 0; i < 20; ++i) {
            Object().AddComponent<Recorder>(_journal, "added");
        }
        Object().CreateChild("spawned")->AddComponent<Recorder>(_journal, "child");
    }

private:
    std::vector<std::string>* _journal;
};
}  // namespace

// Waking on activation may grow the object's components and children while they are walked.
TEST_F(SceneObjectTest, AwakeOnActivationMayAddComponentsAndChildren) {
    SceneObject* object = Make("A");
    // Switched off first, so that neither Spawner wakes when added and both wake within the one
    // SetActive(true) call.
    object->SetActive(false);
    object->AddComponent<Spawner>(&journal);
    object->AddComponent<Spawner>(&journal);
    object->SetActive(true);
    // Two Spawners plus 2 * 20 recorders make 42. The child count is asserted too, because
    // Child(1) is read next.
    ASSERT_EQ(object->ComponentCount(), 42u);
    ASSERT_EQ(object->ChildCount(), 2u);
    EXPECT_TRUE(object->Child(1)->ActiveInHierarchy());
    // A component added during the walk must wake exactly once: neither missed nor visited again
    // by the walk that is under way.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "added.Awake"), 40);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Awake"), 2);
    journal.clear();
    Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "added.Update"), 40);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Update"), 2);
}

TEST_F(SceneObjectTest, SetParentKeepsLocalValuesAndRefusesCycles) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    b->GetTransform().SetLocalPosition({1, 2, 3});
    // The local values stay as they are, so the world position moves: 10 + 2 * 1, 0 + 2 * 2 and 0
    // + 2 * 3 give (12, 4, 6). The object also leaves the scene's list of roots.
    b->SetParent(a);
    EXPECT_EQ(b->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Near(b->GetTransform().Position(), {12, 4, 6}));
    EXPECT_EQ(MainScene().RootCount(), 1u);
    EXPECT_EQ(a->FindChild("B"), b);

    a->SetParent(b);  // a cycle: refused
    EXPECT_EQ(a->Parent(), nullptr);

    // Detaching keeps the local values as well, so the world position falls back to (1, 2, 3) and
    // the object is a root again.
    b->SetParent(nullptr);
    EXPECT_EQ(MainScene().RootCount(), 2u);
    EXPECT_TRUE(Near(b->GetTransform().Position(), {1, 2, 3}));
}

TEST_F(SceneObjectTest, WorldTransformFollowsParentRotation) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B", a);
    a->GetTransform().SetLocalRotation(Math::Euler(0, 90, 0));
    b->GetTransform().SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about +y takes forward (+z) to +x.
    EXPECT_TRUE(Near(b->GetTransform().Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(b->GetTransform().Forward(), {1, 0, 0}));
    // SetPosition takes a world position and has to undo the parent's rotation. Here world (0, 5,
    // 3) corresponds to local (-3, 5, 0).
    b->GetTransform().SetPosition({0, 5, 3});
    EXPECT_TRUE(Near(b->GetTransform().Position(), {0, 5, 3}));
    // Euler(30, 0, 0) tilts a forward view down.
    EXPECT_TRUE(Near(Math::Euler(30, 0, 0) * glm::vec3(0, 0, 1), {0, -0.5f, 0.8660254f}));
    // None of the angles is near 90 degrees, where Euler angles stop being unique and another
    // triple could come back.
    const glm::vec3 angles = Math::ToEuler(Math::Euler(20, 40, 60));
    EXPECT_TRUE(Near(angles, {20, 40, 60}));
}

TEST_F(SceneObjectTest, PauseReachesActiveAwakeComponents) {
    Make("A")->AddComponent<Recorder>(&journal, "a");
    SceneObject* off = Make("B");
    off->SetActive(false);
    off->AddComponent<Recorder>(&journal, "b");
    // Drops the Awake line of the first recorder. The second never woke, so it must get no pause
    // call either.
    journal.clear();
    Rt().SetPaused(true);
    Rt().SetPaused(true);  // no change, no call
    Rt().SetPaused(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(SceneObjectTest, ExceptionsInHooksAreLoggedNotFatal) {
    struct Throwing : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    LogCapture capture;
    auto* throwing = Make("T")->AddComponent<Throwing>();
    Step(2);
    // A throw does not switch the component off: it is updated again in the next frame.
    EXPECT_EQ(throwing->updates, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception in Update of 'T': boom"));
}

TEST_F(SceneObjectTest, GetComponentSearchesChildrenAndParents) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B", a);
    SceneObject* c = Make("C", b);
    auto* deep = c->AddComponent<Recorder>(&journal);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), deep);
    // The search towards the parents begins at the object itself, so it finds a component on its
    // own starting point.
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), deep);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    b->SetActive(false);
    // Switching off the middle object hides everything below it from the default search. Passing
    // true includes inactive objects, and the path lookup further down finds them without being
    // asked.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), deep);
    EXPECT_EQ(a->FindChild("B/C"), c);
}
