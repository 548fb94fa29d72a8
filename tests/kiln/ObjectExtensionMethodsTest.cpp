/*
 * Checks that the two safe setters pass on a change only when the flag differs, throw on null, and
 * work on real scene objects and components as well as on a plain counting struct.
 */
#include <stdexcept>

#include "engine/RuntimeFixture.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace {

// Counts the change requests it receives, which the real engine types cannot show.
struct Switch {
    // The struct shares no base with the engine types, so the helpers can only reach it through
    // member names. Its getters and setters must keep the same names as the engine's.
    bool active = false;
    bool enabled = false;
    int setActiveCalls = 0;
    int setEnabledCalls = 0;

    bool ActiveSelf() const { return active; }
    void SetActive(bool value) {
        ++setActiveCalls;
        active = value;
    }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) {
        ++setEnabledCalls;
        enabled = value;
    }
};

}  // namespace

TEST(KilnObjectExtensionMethods, OnlyADifferentFlagIsRequested) {
    struct Case {
        bool initial;
        bool requested;
        int expectedCalls;
    };
    // All four combinations of old and new value. Asking for the value already set must cause no
    // call, for true as well as for false.
    const Case cases[] = {{false, false, 0}, {true, true, 0}, {false, true, 1}, {true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.initial << " -> " << c.requested);
        Switch s;
        // The starting values are written straight into the fields, which leaves both counters at
        // 0 before the helpers run.
        s.active = c.initial;
        s.enabled = c.initial;
        Kiln::SetActiveSafe(&s, c.requested);
        Kiln::EnableSafe(&s, c.requested);
        EXPECT_EQ(s.setActiveCalls, c.expectedCalls);
        EXPECT_EQ(s.setEnabledCalls, c.expectedCalls);
        // The call count alone would not show a call made with the wrong value, so the final flags
        // are checked too.
        EXPECT_EQ(s.active, c.requested);
        EXPECT_EQ(s.enabled, c.requested);
    }
}

TEST(KilnObjectExtensionMethods, NullFailsToTheCaller) {
    // A typed null pointer tells the helpers which type they work on; a bare nullptr would not.
    Switch* none = nullptr;
    EXPECT_THROW(Kiln::SetActiveSafe(none, true), std::invalid_argument);
    EXPECT_THROW(Kiln::EnableSafe(none, true), std::invalid_argument);
}

class KilnObjectExtensionEngineTest : public Testing::RuntimeTest {};

TEST_F(KilnObjectExtensionEngineTest, WorksOnSceneObjectsAndComponents) {
    Engine::SceneObject* parent = Make("Parent");
    Engine::SceneObject* child = Make("Child", parent);
    auto* component = child->AddComponent<Engine::Component>();
    // Switching off the parent takes the child out of the active hierarchy but leaves the child's
    // own flag true, so the later call on the child is still a real change.
    Kiln::SetActiveSafe(parent, false);
    Kiln::EnableSafe(component, false);
    EXPECT_FALSE(parent->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_FALSE(component->Enabled());
    // The object's own flag counts, not the hierarchy's: the child stays active in itself.
    Kiln::SetActiveSafe(child, false);
    EXPECT_FALSE(child->ActiveSelf());
}
