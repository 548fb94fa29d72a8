#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

// The passes decide whom to call from flags they keep beside each entry. These tests change the
// flags in every way the game can (enabling, activating, re-parenting, from inside a pass too)
// and check that each pass still calls exactly the components that are live at their turn.

namespace {

using Journal = std::vector<std::string>;

// Notes its Start, Update, LateUpdate and OnGUI, and that each came while it was live.
class Probe : public Component {
public:
    Probe(Journal* journal, std::string tag, bool enabledAtFirst = true)
        : _journal(journal), _tag(std::move(tag)) {
        SetEnabled(enabledAtFirst);
    }
    bool started = false;
    int callsWhileNotLive = 0;

protected:
    void Start() override {
        started = true;
        Note("Start");
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }

private:
    void Note(const char* hook) {
        if (!IsActiveAndEnabled()) {
            ++callsWhileNotLive;
        }
        _journal->push_back(_tag + "." + hook);
    }

    Journal* _journal;
    std::string _tag;
};

// Runs `action` in its Update, once, when armed.
class Driver : public Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
};

}  // namespace

class RuntimePassStateTest : public Testing::RuntimeTest {
public:  // the cases below reach in
    // driver (first, so its Update runs before everyone else's)
    // parent / a      a root and its child, each with a probe
    // b               a root with a probe
    // shelf           an inactive root
    void Build() {
        driver = Make("driver")->AddComponent<Driver>();
        parent = Make("parent");
        parentProbe = parent->AddComponent<Probe>(&journal, "p");
        a = Make("a", parent);
        aProbe = a->AddComponent<Probe>(&journal, "a");
        b = Make("b");
        bProbe = b->AddComponent<Probe>(&journal, "b");
        shelf = Make("shelf");
        shelf->SetActive(false);
    }

    Journal journal;
    Driver* driver = nullptr;
    SceneObject* parent = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    SceneObject* shelf = nullptr;
    Probe* parentProbe = nullptr;
    Probe* aProbe = nullptr;
    Probe* bProbe = nullptr;
};

// What one frame calls when the driver, first in the Update pass, changes something; and what
// the frame after it calls, when nothing changes any more.
struct PassChange {
    const char* name;
    std::function<void(RuntimePassStateTest&)> setUp;   // before the first frame
    std::function<void(RuntimePassStateTest&)> action;  // in the driver's Update
    Journal duringFrame;
    Journal nextFrame;
};

void PrintTo(const PassChange& change, std::ostream* out) {
    *out << change.name;
}

class RuntimePassChangeTest : public RuntimePassStateTest,
                              public ::testing::WithParamInterface<PassChange> {};

TEST_P(RuntimePassChangeTest, ReachesTheComponentsStillToCome) {
    const PassChange& change = GetParam();
    Build();
    if (change.setUp) {
        change.setUp(*this);
    }
    Step();
    journal.clear();
    driver->action = [this, &change] { change.action(*this); };
    Step();
    EXPECT_EQ(journal, change.duringFrame);
    journal.clear();
    Step();
    EXPECT_EQ(journal, change.nextFrame);
    for (const Probe* probe : {parentProbe, aProbe, bProbe}) {
        EXPECT_EQ(probe->callsWhileNotLive, 0);
    }
}

namespace {
const Journal EVERYONE{"p.Update",     "a.Update", "b.Update", "p.LateUpdate", "a.LateUpdate",
                       "b.LateUpdate", "p.OnGUI",  "a.OnGUI",  "b.OnGUI"};
const Journal WITHOUT_A{"p.Update",     "b.Update", "p.LateUpdate",
                        "b.LateUpdate", "p.OnGUI",  "b.OnGUI"};
const Journal WITHOUT_PARENT_AND_A{"b.Update", "b.LateUpdate", "b.OnGUI"};
// a is live again but has never started: only OnGUI this frame, Start with the next.
const Journal A_BACK{"p.Update", "b.Update", "p.LateUpdate", "b.LateUpdate",
                     "p.OnGUI",  "a.OnGUI",  "b.OnGUI"};
const Journal A_STARTS{"a.Start",      "p.Update",     "a.Update", "b.Update", "p.LateUpdate",
                       "a.LateUpdate", "b.LateUpdate", "p.OnGUI",  "a.OnGUI",  "b.OnGUI"};
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Changes, RuntimePassChangeTest,
    ::testing::Values(
        PassChange{"DisableALaterComponent", nullptr,
                   [](RuntimePassStateTest& t) { t.aProbe->SetEnabled(false); }, WITHOUT_A,
                   WITHOUT_A},
        PassChange{"EnableALaterComponent",
                   [](RuntimePassStateTest& t) { t.aProbe->SetEnabled(false); },
                   [](RuntimePassStateTest& t) { t.aProbe->SetEnabled(true); }, A_BACK, A_STARTS},
        PassChange{"DeactivateALaterObject", nullptr,
                   [](RuntimePassStateTest& t) { t.a->SetActive(false); }, WITHOUT_A, WITHOUT_A},
        PassChange{"DeactivateItsParent", nullptr,
                   [](RuntimePassStateTest& t) { t.parent->SetActive(false); },
                   WITHOUT_PARENT_AND_A, WITHOUT_PARENT_AND_A},
        PassChange{"ReparentUnderAnInactiveParent", nullptr,
                   [](RuntimePassStateTest& t) { t.a->SetParent(t.shelf); }, WITHOUT_A, WITHOUT_A},
        PassChange{"ReparentFromAnInactiveParentToTheTop",
                   [](RuntimePassStateTest& t) { t.a->SetParent(t.shelf); },
                   [](RuntimePassStateTest& t) { t.a->SetParent(nullptr); }, A_BACK, A_STARTS},
        PassChange{"ReactivateTheParentOfAnInactiveChild",
                   [](RuntimePassStateTest& t) {
                       t.a->SetActive(false);
                       t.parent->SetActive(false);
                   },
                   [](RuntimePassStateTest& t) { t.parent->SetActive(true); },
                   // the parent's probe is live again and starts with the next frame; a stays out
                   {"b.Update", "b.LateUpdate", "p.OnGUI", "b.OnGUI"},
                   {"p.Start", "p.Update", "b.Update", "p.LateUpdate", "b.LateUpdate", "p.OnGUI",
                    "b.OnGUI"}},
        PassChange{"DeactivateAndReactivateInOneUpdate", nullptr,
                   [](RuntimePassStateTest& t) {
                       t.parent->SetActive(false);
                       t.parent->SetActive(true);
                   },
                   EVERYONE, EVERYONE},
        PassChange{"DeactivateAnEarlierObjectAfterItsTurn",
                   [](RuntimePassStateTest& t) { t.b->AddComponent<Driver>(); },
                   [](RuntimePassStateTest& t) {
                       // b's own driver comes after b's probe and deactivates the parent, whose
                       // probes have had their Update already
                       t.b->GetComponent<Driver>()->action = [&t] { t.parent->SetActive(false); };
                   },
                   {"p.Update", "a.Update", "b.Update", "b.LateUpdate", "b.OnGUI"},
                   WITHOUT_PARENT_AND_A}),
    [](const ::testing::TestParamInfo<PassChange>& info) { return std::string(info.param.name); });

// A change in one pass holds for the later passes of the frame.
TEST_F(RuntimePassStateTest, ChangesDuringLateUpdateReachTheGuiPass) {
    class LateDriver : public Component {
    public:
        std::function<void()> action;

    protected:
        void LateUpdate() override {
            if (action) {
                std::exchange(action, nullptr)();
            }
        }
    };
    Build();
    auto* lateDriver = Make("late driver")->AddComponent<LateDriver>();
    Step();
    journal.clear();
    lateDriver->action = [this] {
        parentProbe->SetEnabled(false);
        b->SetActive(false);
    };
    Step();
    EXPECT_EQ(journal, (Journal{"p.Update", "a.Update", "b.Update", "p.LateUpdate", "a.LateUpdate",
                                "b.LateUpdate", "a.OnGUI"}));
}

// A component disabled before it joins its object is awake once the object is active, but waits
// with Start and the passes until it is enabled.
TEST_F(RuntimePassStateTest, AComponentDisabledFromTheStartWaitsUntilEnabled) {
    SceneObject* object = Make("object");
    auto* probe = object->AddComponent<Probe>(&journal, "c", false);
    EXPECT_TRUE(probe->IsAwake());
    Step(2);
    EXPECT_TRUE(journal.empty());
    probe->SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (Journal{"c.Start", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

// Components made inside a construction scope are not awake until it ends; the passes leave them
// alone until then, whatever else happens to their object.
TEST_F(RuntimePassStateTest, ComponentsWaitingForAwakeStayOutOfThePasses) {
    SceneObject* object = Make("object");
    {
        Runtime::ConstructionScope scope(Rt());
        object->AddComponent<Probe>(&journal, "c");
        object->SetActive(false);
        object->SetActive(true);
        Step();
        EXPECT_TRUE(journal.empty());
    }
    Step();
    EXPECT_EQ(journal, (Journal{"c.Start", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

namespace {

// Makes random changes from inside the passes (enable, activate, re-parent, create, destroy) and
// writes down, right after each round of changes, whom the rest of the pass must call: every
// probe after it in creation order that is live, and started for Update and LateUpdate, awake
// for OnGUI.
class Chaos : public Component {
public:
    Chaos(Journal* journal, std::uint32_t seed) : _journal(journal), _random(seed) {}

    std::vector<Handle<SceneObject>> objects;
    std::vector<Handle<Probe>> probes;  // in creation order
    int checkedFrames = 0;

protected:
    void Update() override {
        CheckLastFrame();
        Mutate();
        _expectedUpdate = Expect("Update", [](const Probe& p) { return p.started; });
    }
    void LateUpdate() override {
        EXPECT_EQ(Calls(".Update"), _expectedUpdate);
        Mutate();
        _expectedLate = Expect("LateUpdate", [](const Probe& p) { return p.started; });
        // OnGUI comes after the frame's destroys, which take whatever is under a destroyed
        // object by then
        _expectedGui = Expect("OnGUI", [this](const Probe& p) {
            return p.IsAwake() && !p.Object().IsDestroyRequested() &&
                   std::find(_destroyed.begin(), _destroyed.end(), &p) == _destroyed.end();
        });
        _checkPending = true;
    }

private:
    void CheckLastFrame() {
        if (_checkPending) {
            EXPECT_EQ(Calls(".LateUpdate"), _expectedLate);
            EXPECT_EQ(Calls(".OnGUI"), _expectedGui);
            ++checkedFrames;
        }
        // Nothing changed since the last LateUpdate, so the Start pass of this frame has started
        // whoever is live and awake.
        for (const auto& handle : probes) {
            if (const Probe* probe = handle.Get();
                probe != nullptr && probe->IsActiveAndEnabled()) {
                EXPECT_EQ(probe->started, probe->IsAwake()) << probe->Object().Name();
            }
        }
        _checkPending = false;
        _journal->clear();
        _destroyed.clear();
    }

    Journal Calls(const std::string& hook) const {
        Journal calls;
        for (const std::string& entry : *_journal) {
            if (entry.ends_with(hook)) {
                calls.push_back(entry);
            }
        }
        return calls;
    }

    template <class Gate>
    Journal Expect(const char* hook, Gate gate) {
        Journal calls;
        for (const auto& handle : probes) {
            const Probe* probe = handle.Get();
            if (probe != nullptr && probe->IsActiveAndEnabled() && gate(*probe)) {
                calls.push_back(probe->Object().Name() + "." + hook);
            }
        }
        return calls;
    }

    SceneObject* AnyObject() {
        std::erase_if(objects, [](const auto& handle) { return !handle.IsAlive(); });
        if (objects.empty()) {
            return nullptr;
        }
        return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(_random)]
            .Get();
    }

    Probe* AnyProbe() {
        std::erase_if(probes, [](const auto& handle) { return !handle.IsAlive(); });
        if (probes.empty()) {
            return nullptr;
        }
        return probes[std::uniform_int_distribution<std::size_t>(0, probes.size() - 1)(_random)]
            .Get();
    }

    void Mutate() {
        const int changes = std::uniform_int_distribution<int>(0, 6)(_random);
        for (int i = 0; i < changes; ++i) {
            SceneObject* object = AnyObject();
            Probe* probe = AnyProbe();
            if (object == nullptr || probe == nullptr) {
                return;
            }
            switch (std::uniform_int_distribution<int>(0, 9)(_random)) {
                case 0:
                case 1:
                    object->SetActive(!object->ActiveSelf());
                    break;
                case 2:
                case 3:
                    probe->SetEnabled(!probe->Enabled());
                    break;
                case 4:
                case 5: {
                    SceneObject* parent =
                        std::bernoulli_distribution(0.2)(_random) ? nullptr : AnyObject();
                    if (parent != object &&
                        (parent == nullptr || !parent->IsDescendantOf(object))) {
                        object->SetParent(parent);
                    }
                    break;
                }
                case 6:
                case 7: {
                    SceneObject* made =
                        GetRuntime().CreateObject("n" + std::to_string(_made++), AnyObject());
                    objects.emplace_back(made);
                    probes.emplace_back(made->AddComponent<Probe>(_journal, made->Name()));
                    break;
                }
                case 8:
                    if (!object->IsDestroyRequested()) {
                        GetRuntime().Destroy(object);
                    }
                    break;
                case 9:
                    GetRuntime().Destroy(probe);
                    _destroyed.push_back(probe);
                    break;
            }
        }
    }

    Journal* _journal;
    std::mt19937 _random;
    std::vector<const Component*> _destroyed;
    Journal _expectedUpdate;
    Journal _expectedLate;
    Journal _expectedGui;
    bool _checkPending = false;
    int _made = 0;
};

}  // namespace

class RuntimePassChaosTest : public RuntimePassStateTest,
                             public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RuntimePassChaosTest, RandomChangesFromInsideThePassesNeverLeaveAStaleGate) {
    const std::uint32_t seed = GetParam();
    auto* chaos = Make("chaos")->AddComponent<Chaos>(&journal, seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 30; ++i) {
        SceneObject* parent = chaos->objects.empty() || i % 3 == 0
                                  ? nullptr
                                  : chaos->objects[random() % chaos->objects.size()].Get();
        SceneObject* object = Make(("o" + std::to_string(i)).c_str(), parent);
        chaos->objects.emplace_back(object);
        chaos->probes.emplace_back(object->AddComponent<Probe>(&journal, object->Name()));
    }
    Step(200);
    EXPECT_EQ(chaos->checkedFrames, 199);
    for (const auto& handle : chaos->probes) {
        if (const Probe* probe = handle.Get()) {
            EXPECT_EQ(probe->callsWhileNotLive, 0) << probe->Object().Name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RuntimePassChaosTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));
