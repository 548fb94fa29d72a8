#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"
#include "engine/Sequence.h"
#include "engine/platform/headless/NullRenderDevice.h"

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

namespace {

// Runs in the steps of a pause the game holds, and counts what it sees there.
class PausedCounter : public Component {
public:
    int pausedUpdates = 0;
    std::vector<int> touchCounts;
    int backPresses = 0;

protected:
    void Awake() override { GetRuntime().RunWhilePaused(*this); }
    void PausedUpdate() override {
        ++pausedUpdates;
        touchCounts.push_back(GetRuntime().GetInput().TouchCount());
        backPresses += GetRuntime().GetInput().BackPressed() ? 1 : 0;
    }
};

int CountAppEvents(const std::vector<nlohmann::ordered_json>& events) {
    int count = 0;
    for (const auto& event : events) {
        count += event["event"] == "app" ? 1 : 0;
    }
    return count;
}

}  // namespace

// A pause the game holds (a pause menu) is the background's pause for the game, but the app is
// still in the foreground: input comes, the components that asked run, the frame is drawn.
TEST_F(RuntimePauseTest, APauseTheGameHoldsRunsNoFrameButTakesInputForWhatRunsWhilePaused) {
    std::vector<nlohmann::ordered_json> events;
    Rt().GetTrace().AddListener(
        [&events](const nlohmann::ordered_json& e) { events.push_back(e); });
    auto* menu = Make("Menu")->AddComponent<PausedCounter>();
    Step();
    const int updates = counter->updates;
    const auto frame = Rt().GetTime().FrameCount();
    const auto drawn = _platform.Render().FrameCount();

    Rt().HoldPause(true);
    EXPECT_TRUE(Rt().GetApplication().IsPaused());
    EXPECT_EQ(counter->pauses, (std::vector<std::string>{"pause"}));
    Touch(InputEvent::Kind::TouchDown);
    InputEvent back;
    back.kind = InputEvent::Kind::Back;
    _platform.QueueInput(back);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Rt().Step(1.0 / 60.0));
    }
    EXPECT_EQ(counter->updates, updates);
    EXPECT_EQ(Rt().GetTime().FrameCount(), frame);
    EXPECT_EQ(menu->pausedUpdates, 4);
    EXPECT_EQ(menu->touchCounts.back(), 1) << "the finger reached the paused step";
    EXPECT_EQ(menu->backPresses, 1) << "one press reads in one step";
    EXPECT_EQ(_platform.Render().FrameCount(), drawn + 4);

    // The platform on top of it: nothing at all runs, and coming back finds the hold.
    _platform.QueuePause(true);
    Step(3);
    EXPECT_EQ(menu->pausedUpdates, 4);
    _platform.QueuePause(false);
    Step(2);
    EXPECT_TRUE(Rt().GetApplication().IsPaused());
    EXPECT_EQ(menu->pausedUpdates, 6);
    EXPECT_EQ(counter->updates, updates);

    Rt().HoldPause(false);
    EXPECT_TRUE(Rt().Step(1.0 / 60.0));
    EXPECT_EQ(counter->updates, updates + 1);
    EXPECT_EQ(menu->pausedUpdates, 6);
    EXPECT_EQ(counter->pauses, (std::vector<std::string>{"pause", "resume"}));
    // The app went away once and came back once, however many held it.
    EXPECT_EQ(CountAppEvents(events), 2);
}
