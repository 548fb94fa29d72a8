/*
 * Drives an animator in fixed steps and checks which state it is in, how far its time has run and
 * which pose it applied. The fixture's clips write the time they are given into a child's
 * position, so a test can read back what the animator passed on. Triggers set between steps are
 * taken up by the next step, which follows one transition at most and leaves other triggers
 * waiting.
 */
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/render/Animator.h"

using namespace Engine;

// Idle loops over 1 s, Hit plays once over 0.5 s, Die once over 1 s. Frames are 1/60 s.
class AnimatorTest : public Testing::RuntimeTest {
protected:
    AnimatorTest() {
        object = Make("Figure");
        arm = Make("Arm", object);
        animator = object->AddComponent<Animator>();
        // The first state added becomes the default, so Idle has to come first. The order of the
        // two transitions below counts as well: with both triggers set, hit wins.
        animator->AddState("Idle", Clip("idle", 1.0f, true));
        animator->AddState("Hit", Clip("hit", 0.5f, false));
        animator->AddState("Die", Clip("die", 1.0f, false));
        animator->AddTriggerTransition("hit", "Hit");
        animator->AddTriggerTransition("die", "Die");
    }
    // A clip that writes its time into the arm's x, and records which clip posed last.
    AnimationClip Clip(std::string name, float length, bool loop) {
        AnimationClip clip{name, length, loop, {}};
        // The name is captured by copy because the parameter is gone once Clip returns. The
        // fixture is captured as a pointer, so the clip must not pose after the fixture is
        // destroyed.
        clip.pose = [this, name](SceneObject& posed, float time) {
            posedObject = &posed;
            lastClip = name;
            // The child is used without a null check, so the posed object needs one with exactly
            // this name.
            posed.FindChild("Arm")->GetTransform().SetLocalPosition({time, 0, 0});
        };
        return clip;
    }
    // Gives the time last handed to a pose function, which wraps or stops at the clip's end, while
    // NormalizedTime keeps counting.
    float ArmX() const { return arm->GetTransform().LocalPosition().x; }

    SceneObject* object = nullptr;
    SceneObject* arm = nullptr;
    Animator* animator = nullptr;
    SceneObject* posedObject = nullptr;
    std::string lastClip;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPosesTheTree) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(animator->DefaultStateName(), "Idle");
    Step(30);
    EXPECT_EQ(posedObject, object);
    EXPECT_EQ(lastClip, "idle");
    EXPECT_NEAR(ArmX(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, FirstAddedTransitionWinsAndTheOtherTriggerWaitsOneStep) {
    animator->SetTrigger("die");
    animator->SetTrigger("hit");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Hit");
    EXPECT_FALSE(animator->IsTriggerSet("hit"));
    EXPECT_TRUE(animator->IsTriggerSet("die"));
    EXPECT_NEAR(animator->StateTime(), 1.0f / 60.0f, 1e-6f);  // the new state ran this step
    // The die trigger left from the step before fires while Hit is playing, so the transition is
    // not tied to Idle.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Die");
    EXPECT_FALSE(animator->IsTriggerSet("die"));
    Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "Die");
}

TEST_F(AnimatorTest, TriggersWithoutTransitionsStayAndResetClears) {
    animator->SetTrigger("jump");
    Step(5);
    EXPECT_TRUE(animator->IsTriggerSet("jump"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->ResetTrigger("jump");
    EXPECT_FALSE(animator->IsTriggerSet("jump"));

    animator->SetTrigger("hit");
    animator->ResetTrigger("hit");  // withdrawn before the animator saw it
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ZeroSpeedOrTimeScaleFreezesStateTimeAndTransitions) {
    struct Case {
        const char* name;
        float speed;
        float timeScale;
    };
    for (const Case& c : {Case{"speed", 0.0f, 1.0f}, Case{"time scale", 1.0f, 0.0f},
                          Case{"negative speed", -2.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // The case before left the animator in Hit, so it is put back into Idle first. Speed and
        // time scale are restored further down for the same reason.
        animator->Play("Idle");
        Step(6);
        const float frozenAt = animator->StateTime();
        // A negative speed freezes the state as zero does; it does not play backwards.
        animator->speed = c.speed;
        Rt().GetTime().SetTimeScale(c.timeScale);
        animator->SetTrigger("hit");
        Step(10);
        EXPECT_EQ(animator->CurrentStateName(), "Idle");
        EXPECT_FLOAT_EQ(animator->StateTime(), frozenAt);
        EXPECT_TRUE(animator->IsTriggerSet("hit"));

        animator->speed = 1.0f;
        Rt().GetTime().SetTimeScale(1.0f);
        Step();
        EXPECT_EQ(animator->CurrentStateName(), "Hit");
    }
}

TEST_F(AnimatorTest, SpeedScalesPlayback) {
    animator->speed = 2.0f;
    Step(15);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingTimeWrapsWhileNonLoopingHoldsItsEnd) {
    Step(90);  // 1.5 loops of Idle
    EXPECT_NEAR(animator->NormalizedTime(), 1.5f, 1e-3f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-3f);
    EXPECT_FALSE(animator->IsFinished());

    animator->SetTrigger("hit");
    // The transition happens in the first of these steps, and that step already counts: 15 / 60 =
    // 0.25 s, half of the clip. After 45 more the state is 1 s old, two clip lengths, while the
    // pose stays at 0.5 s.
    Step(15);  // 0.25 s of a 0.5 s clip
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_FALSE(animator->IsFinished());
    Step(45);  // 1 s in
    EXPECT_NEAR(animator->NormalizedTime(), 2.0f, 1e-3f);
    EXPECT_TRUE(animator->IsFinished());
    EXPECT_FLOAT_EQ(ArmX(), 0.5f);  // the last pose, held
}

TEST_F(AnimatorTest, TransitionIntoTheCurrentStateRestartsIt) {
    animator->SetTrigger("hit");
    Step(20);
    animator->SetTrigger("hit");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Hit");
    EXPECT_NEAR(animator->StateTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(AnimatorTest, BadSetupIsLoggedAndIgnored) {
    LogCapture capture;
    animator->AddTriggerTransition("fly", "Fly");
    animator->SetTrigger("fly");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "unknown state 'Fly'"));

    animator->Play("Nowhere");
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->AddState("Broken", AnimationClip{"broken", -1.0f, false, {}});
    animator->Play("Broken");
    Step();
    EXPECT_TRUE(animator->IsFinished());
    // The total covers the transition to an unknown state, the Play of an unknown state and the
    // clip of negative length, so a repeated warning would fail here.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
}

TEST_F(AnimatorTest, DefaultStateCanBeChosenBeforeTheFirstStep) {
    auto* other = Make("Other")->AddComponent<Animator>();
    EXPECT_EQ(other->CurrentStateName(), "");
    Step();  // nothing to play: harmless
    other->AddState("A", AnimationClip{"a", 1.0f, true, {}});
    other->AddState("B", AnimationClip{"b", 1.0f, true, {}});
    other->SetDefaultState("B");
    // Choosing the default moves the current state without waiting for a step, and the earlier
    // step with no states does not prevent it.
    EXPECT_EQ(other->CurrentStateName(), "B");
}
