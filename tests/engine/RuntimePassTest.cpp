#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

namespace {

using Journal = std::vector<std::string>;

class Updating : public Component {
public:
    Updating(Journal* journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}

protected:
    void Update() override { _journal->push_back(_tag + ".Update"); }

private:
    Journal* _journal;
    std::string _tag;
};

class LateOnly : public Component {
public:
    LateOnly(Journal* journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}

protected:
    void LateUpdate() override { _journal->push_back(_tag + ".LateUpdate"); }
    void OnGUI() override { _journal->push_back(_tag + ".OnGUI"); }

private:
    Journal* _journal;
    std::string _tag;
};

// Overrides no call-back, so it must leave no trace in the passes while taking a place in the
// creation order.
class Silent : public Component {};

}  // namespace

class RuntimePassTest : public Testing::RuntimeTest {};

// Passes skip components without the call-back, but everyone else keeps the creation order,
// through deactivation, destruction and components added later.
TEST_F(RuntimePassTest, EachPassCallsItsComponentsInCreationOrderAndOnlyThose) {
    Journal journal;
    Make("s1")->AddComponent<Silent>();
    SceneObject* a = Make("a");
    a->AddComponent<Updating>(&journal, "a");
    Make("s2")->AddComponent<Silent>();
    // Made before b, yet its entries follow b.Update, because a whole pass ends before the next
    // begins.
    SceneObject* late = Make("late");
    late->AddComponent<LateOnly>(&journal, "late");
    SceneObject* b = Make("b");
    b->AddComponent<Updating>(&journal, "b");
    Step(2);
    EXPECT_EQ(journal, (Journal{"a.Update", "b.Update", "late.LateUpdate", "late.OnGUI", "a.Update",
                                "b.Update", "late.LateUpdate", "late.OnGUI"}));

    journal.clear();
    a->SetActive(false);
    Make("c")->AddComponent<Updating>(&journal, "c");
    Step();
    a->SetActive(true);
    // The object still gets its Update in the coming frame and is gone from the one after.
    // Meanwhile a, active again, returns to its old place ahead of b and c.
    Rt().Destroy(b);
    Step();
    EXPECT_EQ(journal, (Journal{"b.Update", "c.Update", "late.LateUpdate", "late.OnGUI", "a.Update",
                                "b.Update", "c.Update", "late.LateUpdate", "late.OnGUI"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (Journal{"a.Update", "c.Update", "late.LateUpdate", "late.OnGUI"}));
    // Six components were made and one went with b: two Silent, two Updating and one LateOnly
    // remain.
    EXPECT_EQ(Rt().LiveComponentCount(), 5u);
}

namespace {

// Holds its own Update calls after each one, and can release another's from its Update.
class Holding : public Component {
public:
    Holding(Journal* journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    void Release() { HoldUpdate(false); }
    Holding* releaseInUpdate = nullptr;

protected:
    void Update() override {
        _journal->push_back(_tag);
        if (releaseInUpdate != nullptr) {
            releaseInUpdate->Release();
            releaseInUpdate = nullptr;
        }
        HoldUpdate(true);
    }

private:
    Journal* _journal;
    std::string _tag;
};

}  // namespace

// A held component keeps its place: released before its turn it is called in that same pass,
// after its turn in the next; held, disabled or not, it is never called.
TEST_F(RuntimePassTest, AHeldUpdateComesBackInItsPlaceInThePassItsReleaseComesBefore) {
    Journal journal;
    auto* a = Make("a")->AddComponent<Holding>(&journal, "a");
    auto* b = Make("b")->AddComponent<Holding>(&journal, "b");
    auto* c = Make("c")->AddComponent<Holding>(&journal, "c");
    Step();
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));  // each holds itself after its call
    journal.clear();
    Step(2);
    EXPECT_EQ(journal, Journal{});

    // a runs, releases b before b's turn: b comes in this pass; c stays held.
    a->Release();
    a->releaseInUpdate = b;
    Step();
    EXPECT_EQ(journal, (Journal{"a", "b"}));
    journal.clear();

    // c releases b after b's turn: b comes in the next pass only.
    c->Release();
    c->releaseInUpdate = b;
    Step();
    EXPECT_EQ(journal, (Journal{"c"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (Journal{"b"}));
    journal.clear();

    // Released while disabled: not called until enabled, and then in its place.
    b->SetEnabled(false);
    b->Release();
    a->Release();
    c->Release();
    Step();
    EXPECT_EQ(journal, (Journal{"a", "c"}));
    journal.clear();
    b->SetEnabled(true);
    a->Release();
    c->Release();
    Step();
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
}
