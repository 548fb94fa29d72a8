#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

namespace {

// Takes down the step of every Update and every OnGUI.
class StepLog : public Component {
public:
    std::vector<float> updates;
    int guis = 0;

protected:
    void Update() override { updates.push_back(GetRuntime().GetTime().DeltaTime()); }
    void OnGUI() override { ++guis; }
};

}  // namespace

class RuntimeSubStepTest : public Testing::RuntimeTest {};

// The game's pace does not follow the frame rate: a long displayed frame runs as game frames of at
// most 1/60 s, and is drawn once. (Step itself stays one game frame of what it is given.)
TEST_F(RuntimeSubStepTest, ALongFrameRunsTheGameInStepsOfAtMostASixtiethAndIsDrawnOnce) {
    StepLog* log = Make("log")->AddComponent<StepLog>();
    Step(1);  // the component's Start
    const struct {
        double frame;
        int steps;
    } cases[] = {
        {1.0 / 60.0, 1}, {0.02, 1},  // up to a quarter over, still one step
        {1.0 / 30.0, 2}, {0.1, 6},  {0.2, 12},
        {1.0 / 3.0, 20}, {2.0, 20},  // a stall is capped at 1/3 s first
        {0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        log->updates.clear();
        log->guis = 0;
        const auto framesBefore = Rt().GetTime().FrameCount();
        const double timeBefore = Rt().GetTime().UnscaledTime();
        Rt().StepFrame(c.frame);
        ASSERT_EQ(static_cast<int>(log->updates.size()), c.steps);
        EXPECT_EQ(Rt().GetTime().FrameCount() - framesBefore, c.steps);
        EXPECT_EQ(log->guis, 1);
        const double whole = c.frame > 1.0 / 3.0 ? 1.0 / 3.0 : c.frame;
        for (const float step : log->updates) {
            EXPECT_NEAR(step, whole / c.steps, 1e-7);
            EXPECT_LE(step, 0.021f);
        }
        EXPECT_NEAR(Rt().GetTime().UnscaledTime() - timeBefore, whole, 1e-9);
    }
    log->updates.clear();
    Step(1, 0.2);
    EXPECT_EQ(log->updates.size(), 1u);
}
