/*
 * Tests the debug overlay's frame-rate counter and its labels inside a running engine. Frame
 * advances the engine by a chosen time and then calls OnUpdate by hand, so the counter gets one
 * sample per call. Label tests put their drawing into the probe, which runs it from OnGUI during a
 * step, and then read the labels which that step left in the runtime's Gui.
 */
#include <cmath>
#include <functional>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/ui/Gui.h"
#include "game/app/DebugGUI.h"

namespace {

// Runs the test's drawing inside the GUI pass, where labels may be drawn.
class GuiProbe final : public Engine::Component {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) {
            draw();
        }
    }
};

class DebugGuiTest : public Testing::RuntimeTest {
protected:
    DebugGuiTest() : gui(Rt()) { probe = Make("Probe")->AddComponent<GuiProbe>(); }
    // One frame of `dt`, then the owner's per-frame call.
    void Frame(double dt) {
        Step(1, dt);
        gui.OnUpdate();
    }
    const std::vector<Engine::GuiLabel>& Labels() { return Rt().GetGui().Labels(); }

    Project::DebugGUI gui;
    GuiProbe* probe = nullptr;
};

TEST_F(DebugGuiTest, TheFirstUpdateRefreshesAtOnceFromOneSample) {
    EXPECT_EQ(gui.Fps(), 0.0f);
    EXPECT_FALSE(gui.IsBusy());
    Frame(0.02);
    EXPECT_FLOAT_EQ(gui.Fps(), 50.0f);
    EXPECT_FALSE(gui.IsBusy());
    Frame(0.02);
    EXPECT_TRUE(gui.IsBusy());  // sampled, not refreshed
    EXPECT_FLOAT_EQ(gui.Fps(), 50.0f);
}

TEST_F(DebugGuiTest, LaterRefreshesAverageTheSamplesOfHalfASecond) {
    // Uses up the immediate first refresh, so that the half second below starts without samples.
    Frame(0.02);
    // 0.5 s of frames at 0.1 s, then 0.25 s: the half second ends with the fourth frame.
    for (double dt : {0.1, 0.1, 0.1, 0.25}) {
        Frame(dt);
    }
    EXPECT_FALSE(gui.IsBusy());
    // The mean of the four rates, 34 / 4 = 8.5; four frames over their 0.55 s would give about
    // 7.27 instead.
    EXPECT_NEAR(gui.Fps(), (10.0f + 10.0f + 10.0f + 4.0f) / 4.0f, 1e-3f);
}

TEST_F(DebugGuiTest, AFrozenGameStillMeasuresRealFrames) {
    // At scale 0 the game's own frame time is 0, and a rate divided from that would not be finite.
    Rt().GetTime().SetTimeScale(0.0f);
    Frame(0.02);
    EXPECT_TRUE(std::isfinite(gui.Fps()));
    EXPECT_FLOAT_EQ(gui.Fps(), 50.0f);
}

TEST_F(DebugGuiTest, HiddenLabelsDrawNothingAndMakeNoStyle) {
    probe->draw = [this] {
        gui.DrawLabel(0, "state");
        gui.DrawFPSLabel(1);
    };
    Step();
    EXPECT_TRUE(Labels().empty());
    EXPECT_FALSE(gui.HasStyle());
}

TEST_F(DebugGuiTest, LabelLinesAre80PixelsApartInOneMagentaStyle) {
    // Gives the counter the 50 fps that the third label prints; the Step below does not call
    // OnUpdate, so the value stays.
    Frame(0.02);
    gui.isVisible = true;
    probe->draw = [this] {
        gui.DrawLabel(0, "Home");
        gui.DrawLabel(1, "enemies 5");
        gui.DrawFPSLabel(3);
    };
    Step();
    ASSERT_EQ(Labels().size(), 3u);
    const float tops[] = {0.0f, 80.0f, 240.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        const Engine::GuiLabel& label = Labels()[i];
        EXPECT_EQ(label.rect.x, 0.0f);
        EXPECT_EQ(label.rect.y, tops[i]);
        EXPECT_EQ(label.rect.width, 600.0f);
        EXPECT_EQ(label.rect.height, 200.0f);
        EXPECT_EQ(label.style.fontSize, 60.0f);
        EXPECT_EQ(label.style.color, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    }
    EXPECT_EQ(Labels()[0].text, "Home");
    EXPECT_EQ(Labels()[2].text, "FPS: 50.00");
    EXPECT_TRUE(gui.HasStyle());
}

}  // namespace
