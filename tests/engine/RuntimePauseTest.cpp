#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"
#include "engine/Sequence.h"

using namespace Engine;

namespace {

// Counts every per-frame call the engine makes, and runs a sequence that ticks once a frame.
class FrameCounter : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    int guis = 0;
    int sequenceSteps = 0;
    std::vector<std::string> pauses;
    std::vector<int> touchCounts;

protected:
    void Start() override {
        StartSequence([](FrameCounter* self) -> Sequence {
            for (;;) {
                co_await NextFrame{};
                ++self->sequenceSteps;
            }
        }(this));
    }
    void Update() override {
        ++updates;
        touchCounts.push_back(GetRuntime().GetInput().TouchCount());
    }
    void LateUpdate() override { ++lateUpdates; }
    void OnGUI() override { ++guis; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused ? "pause" : "resume"); }
};

class RuntimePauseTest : public Testing::RuntimeTest {
protected:
    RuntimePauseTest() {
        counter = Make("Counter")->AddComponent<FrameCounter>();
        Step(3);
    }
    void Touch(InputEvent::Kind kind) {
        InputEvent event;
        event.kind = kind;
        event.position = {10.0f, 20.0f};
        _platform.QueueInput(event);
    }
    FrameCounter* counter = nullptr;
};

}  // namespace

TEST_F(RuntimePauseTest, APausedAppRunsNoFrameAndNoTimePasses) {
    const int updates = counter->updates;
    const int lates = counter->lateUpdates;
    const int guis = counter->guis;
    const int steps = counter->sequenceSteps;
    const auto frame = Rt().GetTime().FrameCount();
    const double unscaled = Rt().GetTime().UnscaledTime();
    const double scaled = Rt().GetTime().TimeSinceStart();

    _platform.QueuePause(true);
    EXPECT_FALSE(Rt().Step(1.0 / 60.0));  // the pause arrives before the frame: none runs
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(Rt().Step(0.25));
    }
    EXPECT_EQ(counter->updates, updates);
    EXPECT_EQ(counter->lateUpdates, lates);
    EXPECT_EQ(counter->guis, guis);
    EXPECT_EQ(counter->sequenceSteps, steps);
    EXPECT_EQ(Rt().GetTime().FrameCount(), frame);
    EXPECT_EQ(Rt().GetTime().UnscaledTime(), unscaled);
    EXPECT_EQ(Rt().GetTime().TimeSinceStart(), scaled);
    EXPECT_EQ(counter->pauses, std::vector<std::string>{"pause"});

    // The platform is still polled, so the resume arrives; that same call runs the next frame.
    _platform.QueuePause(false);
    EXPECT_TRUE(Rt().Step(1.0 / 60.0));
    EXPECT_EQ(counter->pauses, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(counter->updates, updates + 1);
    EXPECT_EQ(counter->sequenceSteps, steps + 1);
    EXPECT_EQ(Rt().GetTime().FrameCount(), frame + 1);
}

TEST_F(RuntimePauseTest, TheFirstFrameAfterAResumeHasTheLastStepNotThePausedSpan) {
    Step(1, 0.02);
    _platform.QueuePause(true);
    Rt().Step(0.02);
    _platform.QueuePause(false);
    const double before = Rt().GetTime().UnscaledTime();
    Rt().Step(30.0);  // a window clock would measure the whole time away
    EXPECT_FLOAT_EQ(Rt().GetTime().UnscaledDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Rt().GetTime().DeltaTime(), 0.02f);
    EXPECT_DOUBLE_EQ(Rt().GetTime().UnscaledTime() - before, 0.02);
    Rt().Step(0.05);  // later frames take what they are given again
    EXPECT_FLOAT_EQ(Rt().GetTime().UnscaledDeltaTime(), 0.05f);
}

TEST_F(RuntimePauseTest, TouchesEndOnTheWayOutAndInputWhilePausedIsDropped) {
    Touch(InputEvent::Kind::TouchDown);
    Step();
    EXPECT_EQ(counter->touchCounts.back(), 1);

    _platform.QueuePause(true);
    Touch(InputEvent::Kind::TouchUp);
    Touch(InputEvent::Kind::TouchDown);  // a finger on a phone in the background
    Step(5);
    _platform.QueuePause(false);
    Step();
    EXPECT_EQ(counter->touchCounts.back(), 0);  // the held finger went with the pause
    Step(3);
    EXPECT_EQ(counter->touchCounts.back(), 0);  // and nothing touched while away arrives late

    Touch(InputEvent::Kind::TouchDown);
    Step();
    EXPECT_EQ(counter->touchCounts.back(), 1);  // input works again after the resume
}
