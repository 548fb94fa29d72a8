/*
 * Exercises the immediate-mode GUI, where a component redraws its controls every frame and a
 * button call itself reports the click. Hud issues the same three calls in each OnGUI, and the
 * tests queue touches, step the runtime and read the label list or Hud's click log. The last test
 * drives Gui and Input by hand, without a runtime.
 */
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/ui/Gui.h"

using namespace Engine;

namespace {

using Kind = InputEvent::Kind;

// Draws a caption and two overlapping buttons each frame and notes which ones clicked.
class Hud : public Component {
public:
    std::vector<std::string> clicks;
    // Stamped into each click entry, so a test can tell in which frame the button returned true.
    int frames = 0;

protected:
    void OnGUI() override {
        Gui& gui = GetRuntime().GetGui();
        ++frames;
        gui.Label({10, 10, 300, 40}, "Score 12", {24, {1, 1, 0, 1}, TextAlignment::MiddleRight});
        if (gui.Button({100, 100, 200, 80}, "Retry")) {
            clicks.push_back("Retry:" + std::to_string(frames));
        }
        if (gui.Button({150, 100, 200, 80}, "Quit")) {
            clicks.push_back("Quit:" + std::to_string(frames));
        }
    }
};

class GuiTest : public Testing::RuntimeTest {
protected:
    GuiTest() { hud = Make("Hud")->AddComponent<Hud>(); }
    // One event, one frame: a down followed by an up lands in frames 1 and 2 of a new fixture.
    void Touch(Kind kind, glm::vec2 at) {
        _platform.QueueInput(InputEvent{kind, 0, at});
        Step();
    }
    Hud* hud = nullptr;
};

}  // namespace

TEST_F(GuiTest, LabelsAreCollectedInCallOrderAndClearedEachFrame) {
    Step();
    const auto& labels = Rt().GetGui().Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "Score 12");
    EXPECT_EQ(labels[0].rect, (FloatRect{10, 10, 300, 40}));
    EXPECT_EQ(labels[0].style.fontSize, 24.0f);
    EXPECT_EQ(labels[0].style.alignment, TextAlignment::MiddleRight);
    EXPECT_FALSE(labels[0].isButton);
    EXPECT_EQ(labels[1].text, "Retry");
    EXPECT_TRUE(labels[1].isButton);
    EXPECT_EQ(labels[2].text, "Quit");

    Step();
    EXPECT_EQ(Rt().GetGui().Labels().size(), 3u);  // not piling up
    // With Hud disabled nothing draws, so an empty list shows that clearing doesn't depend on a
    // new GUI call.
    hud->SetEnabled(false);
    Step();
    EXPECT_TRUE(Rt().GetGui().Labels().empty());
}

TEST_F(GuiTest, ButtonReturnsTrueInTheReleaseFrameOnly) {
    Touch(Kind::TouchDown, {120, 120});
    EXPECT_TRUE(Rt().GetGui().Labels()[1].pressed);
    Touch(Kind::TouchUp, {130, 125});
    // Two idle frames would add entries if the release were reported again.
    Step(2);
    EXPECT_EQ(hud->clicks, std::vector<std::string>{"Retry:2"});
}

TEST_F(GuiTest, OnlyTheFirstOfOverlappingButtonsClicks) {
    Touch(Kind::TouchDown, {200, 120});  // inside both
    Touch(Kind::TouchUp, {200, 120});
    EXPECT_EQ(hud->clicks, std::vector<std::string>{"Retry:2"});
}

TEST_F(GuiTest, PressOrReleaseOutsideDoesNotClick) {
    const std::pair<glm::vec2, glm::vec2> taps[] = {
        {{120, 120}, {120, 300}},  // released outside
        {{120, 300}, {120, 120}},  // pressed outside
        {{120, 120}, {340, 120}},  // released on the other button only
    };
    for (const auto& [down, up] : taps) {
        Touch(Kind::TouchDown, down);
        Touch(Kind::TouchUp, up);
    }
    EXPECT_TRUE(hud->clicks.empty());
}

TEST_F(GuiTest, BeginFrameReadsTheGivenInput) {
    Gui gui;
    Input input;
    input.SetTouchSupported(false);
    input.Push({Kind::MouseDown, 0, {5, 5}});
    // Input has to take in the pushed events before Gui reads it, and both must come before the
    // button call.
    input.BeginFrame();
    gui.BeginFrame(input);
    EXPECT_FALSE(gui.Button({0, 0, 10, 10}, "A"));
    input.Push({Kind::MouseUp, 0, {6, 6}});
    input.BeginFrame();
    gui.BeginFrame(input);
    // The new frame drops the old labels but must remember the press, or the release below
    // couldn't click.
    EXPECT_EQ(gui.Labels().size(), 0u);
    EXPECT_TRUE(gui.Button({0, 0, 10, 10}, "A"));
}
