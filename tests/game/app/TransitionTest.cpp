/*
 * Tests the fader that covers and uncovers the screen by changing an image's alpha. The fixture
 * builds a canvas with the fader and a disabled image, and collects two records: the call-backs
 * that ran, through Note, and the fade events from the trace. Tests start a fade with Show or
 * Hide, step the engine through it, and compare the image and both records. A fade lasts 0.2 s,
 * which is twelve steps of 1/60 s.
 */
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "game/app/Transition.h"

namespace {

class TransitionTest : public Testing::RuntimeTest {
protected:
    TransitionTest() {
        Engine::SceneObject* root = Make("Fader");
        root->AddComponent<Engine::Canvas>();
        fader = root->AddComponent<Project::Transition>();
        image = Make("Image", root)->AddComponent<Engine::UiImage>();
        // Three different channels show whether a fade changes the colour, and an alpha of 0.5
        // shows that Show sets its own starting value.
        image->color = {0.1f, 0.2f, 0.3f, 0.5f};
        // Starts disabled so that a test can see Show enable it.
        image->SetEnabled(false);
        fader->SetImage(image);
        Rt().GetTrace().AddListener([this](const nlohmann::ordered_json& event) {
            if (event["event"] == "fade") {
                fades.push_back(event["direction"].get<std::string>() + " " +
                                event["phase"].get<std::string>());
            }
        });
        Step();  // the fader is awake and started
    }
    // The name is captured by value, because the call-back runs long after the argument is gone.
    std::function<void()> Note(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }

    Project::Transition* fader = nullptr;
    Engine::UiImage* image = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> fades;
};

TEST_F(TransitionTest, AShowRampsTheAlphaUpLinearlyAndKeepsTheColour) {
    fader->Show(Note("shown"));
    EXPECT_TRUE(image->Enabled());
    EXPECT_EQ(image->color.a, 0.0f);
    // Six frames are 0.1 s, half of the fade, so the alpha stands at 0.5 and the call-back has not
    // run.
    Step(6, 1.0 / 60.0);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(calls.empty());
    Step(6, 1.0 / 60.0);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"shown"});
    EXPECT_FALSE(fader->IsFading());
    EXPECT_EQ(image->color.r, 0.1f);
    EXPECT_EQ(image->color.g, 0.2f);
    EXPECT_EQ(image->color.b, 0.3f);
    Step(5);
    EXPECT_EQ(calls.size(), 1u);  // an idle fader calls nothing again
    EXPECT_EQ(fades, (std::vector<std::string>{"show start", "show end"}));
}

TEST_F(TransitionTest, AFrameLongerThanTheFadeEndsItInOneStep) {
    struct Case {
        bool show;
        float alpha;
        bool enabled;
    };
    for (const Case c : {Case{true, 1.0f, true}, Case{false, 0.0f, false}}) {
        SCOPED_TRACE(c.show ? "show" : "hide");
        calls.clear();
        image->SetEnabled(true);
        // Both cases start from the same half-visible, enabled image, whatever the case before
        // left behind.
        image->color.a = 0.5f;
        if (c.show) {
            fader->Show(Note("done"));
        } else {
            fader->Hide(Note("done"));
        }
        // 0.3 s is one and a half fades; the alpha must stop at exactly 1 or 0 instead of
        // overshooting to 1.5 or -0.5.
        Step(1, 0.3);
        EXPECT_EQ(image->color.a, c.alpha);
        EXPECT_EQ(image->Enabled(), c.enabled);
        EXPECT_EQ(calls, std::vector<std::string>{"done"});
        EXPECT_FALSE(fader->IsFading());
    }
}

TEST_F(TransitionTest, AShowDuringAHideStartsOverAndOnlyItsCallBackRuns) {
    fader->Show(nullptr);
    // Completes the show in one frame, so the hide starts from full alpha.
    Step(1, 0.3);
    fader->Hide(Note("hidden"));
    Step(4);
    // Makes sure that the hide is part way through, otherwise the show below would interrupt
    // nothing.
    ASSERT_LT(image->color.a, 1.0f);
    ASSERT_GT(image->color.a, 0.0f);

    fader->Show(Note("shown"));
    // Show does not go on from the alpha that the hide had reached; it drops to 0 and takes its
    // full twelve frames again.
    EXPECT_EQ(image->color.a, 0.0f);
    float previous = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Step();
        EXPECT_GE(image->color.a, previous);
        previous = image->color.a;
    }
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_TRUE(image->Enabled());
    // Well past the time at which the interrupted hide would have ended, so a late "hidden" would
    // show up.
    Step(20);
    EXPECT_EQ(calls, std::vector<std::string>{"shown"});
}

TEST_F(TransitionTest, AHideAfterAShowRampsDownAndDisablesTheImageAtTheEnd) {
    fader->Show(Note("shown"));
    Step(12);
    ASSERT_EQ(calls, std::vector<std::string>{"shown"});
    fader->Hide(Note("hidden"));
    EXPECT_EQ(image->color.a, 1.0f);  // Hide leaves the image as the show left it
    // One frame before the end about a twelfth of the alpha is left, near 0.083, and the image
    // must still be enabled to be seen.
    Step(11);
    EXPECT_TRUE(image->Enabled());
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 0.2f);
    Step();
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
}

TEST_F(TransitionTest, ACallBackMayStartTheNextFade) {
    // The hide starts inside the show's call-back, so the fader has to finish its own bookkeeping
    // before it calls; clearing the fading state afterwards would cancel the new fade.
    fader->Show([this] { fader->Hide(Note("hidden")); });
    Step(12);
    EXPECT_TRUE(fader->IsFading());
    EXPECT_FALSE(fader->IsShow());
    // Twelve more frames complete the hide, so it gets its full length after the show.
    Step(12);
    EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
    EXPECT_EQ(fades,
              (std::vector<std::string>{"show start", "show end", "hide start", "hide end"}));
}

TEST_F(TransitionTest, AFaderWithoutAnImageStillTimesItsFades) {
    fader->SetImage(nullptr);
    Engine::LogCapture log;
    fader->Show(Note("shown"));
    Step(12);
    EXPECT_EQ(calls, std::vector<std::string>{"shown"});
    // One warning for the whole fade, not one for each of its twelve frames.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
}

}  // namespace
