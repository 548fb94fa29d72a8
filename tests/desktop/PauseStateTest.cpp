/*
 * Tests the two halves of pausing on the desktop. PauseState is fed one Actions value per step and
 * answers whether the game is paused and whether that step's touches must be kept from it.
 * BuildPauseOverlay turns a window size into a draw list, which is checked for its dimming quad,
 * its texts and their fit on the screen.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/PauseOverlay.h"
#include "desktop/sdl/PauseState.h"
#include "engine/ui/UiText.h"

using Desktop::PauseState;
using Actions = Desktop::SdlEventTranslator::Actions;

namespace {

Actions Esc() {
    Actions actions;
    actions.togglePause = true;
    return actions;
}
Actions Tap() {
    Actions actions;
    actions.pressed = true;
    actions.input.push_back({Engine::InputEvent::Kind::TouchDown, 0, {10.0f, 10.0f}});
    return actions;
}
// Sets the pause request of the window system, which is separate from the player's toggle: true
// when the focus goes, false when it comes back.
Actions Focus(bool lost) {
    Actions actions;
    actions.pause = lost;
    return actions;
}

}  // namespace

TEST(PauseStateTest, EscPausesAndEscOrATapResumesWhileTheWindowSystemKeepsItsOwnPause) {
    // There are two independent reasons to be paused, the player's and the window system's, and
    // the game runs only when neither holds. In the last case the second Esc ends the player's
    // pause, but the lost focus keeps the game paused until step four. A tap that resumes is
    // dropped, so it does not also act in the game.
    const struct {
        const char* what;
        std::vector<Actions> steps;
        // After each step: paused, the step's touches dropped.
        std::vector<std::pair<bool, bool>> expected;
    } cases[] = {
        {"esc, esc", {Esc(), Esc()}, {{true, false}, {false, false}}},
        {"esc, tap", {Esc(), Tap()}, {{true, false}, {false, true}}},
        {"a tap while running is the game's", {Tap()}, {{false, false}}},
        {"focus back does not end the player's pause",
         {Esc(), Focus(true), Focus(false), Tap()},
         {{true, false}, {true, false}, {true, false}, {false, true}}},
        {"the player's resume waits for the focus",
         {Focus(true), Esc(), Esc(), Focus(false)},
         {{true, false}, {true, false}, {true, false}, {false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh, running state; the steps inside a case build on one
        // another.
        PauseState state;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const PauseState::Outcome outcome = state.Take(c.steps[i]);
            // A step without touches must report a change even when the paused flag stays the
            // same, as when the focus goes during the player's own pause. Only a step that carries
            // input may report none.
            EXPECT_TRUE(outcome.changed || !c.steps[i].input.empty()) << i;
            EXPECT_EQ(outcome.paused, c.expected[i].first) << i;
            EXPECT_EQ(outcome.dropInput, c.expected[i].second) << i;
        }
    }
}

TEST(PauseStateTest, TheOverlaySaysPausedAndHowToGoOnInsideEveryScreen) {
    const glm::ivec2 sizes[] = {{720, 1280}, {1080, 2400}, {600, 800}, {1280, 720}, {780, 500}};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        const Engine::UiDrawList overlay = Desktop::BuildPauseOverlay(size);
        std::vector<std::string> texts;
        std::vector<Engine::FloatRect> boxes;
        bool dimmed = false;
        for (const Engine::UiDrawItem& item : overlay.items) {
            if (const auto* quad = std::get_if<Engine::UiQuad>(&item)) {
                // One quad at least as large as the screen and more than 0.3 opaque is enough to
                // count as dimming the game.
                dimmed = dimmed || (quad->screenRect.width >= static_cast<float>(size.x) &&
                                    quad->screenRect.height >= static_cast<float>(size.y) &&
                                    quad->color.a > 0.3f);
                continue;
            }
            // Whatever is not a quad has to be a text run; std::get throws on another kind of item
            // and fails the test.
            const auto& run = std::get<Engine::UiTextRun>(item);
            texts.push_back(run.text);
            const glm::vec2 extent = Engine::UiText::EstimateSize(run.text, run.fontSize, run.bold);
            const glm::vec2 centre = run.screenRect.Center();
            // The run's rectangle may be larger than its text, so the box is the estimated text
            // size centred in it. A text 200 wide centred at 360 spans 260 to 460.
            const Engine::FloatRect box{centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f,
                                        extent.x, extent.y};
            EXPECT_GE(box.x, 0.0f) << run.text;
            EXPECT_GE(box.y, 0.0f) << run.text;
            EXPECT_LE(box.x + box.width, static_cast<float>(size.x)) << run.text;
            EXPECT_LE(box.y + box.height, static_cast<float>(size.y)) << run.text;
            EXPECT_LE(extent.x, run.screenRect.width) << run.text;
            boxes.push_back(box);
        }
        EXPECT_TRUE(dimmed);
        // Compares the order as well as the words, so box 0 below belongs to the heading and box 1
        // to the hint.
        EXPECT_EQ(texts, (std::vector<std::string>{"Paused", "Tap or press Esc to resume"}));
        // Stops here on a wrong count, since the next line indexes both boxes.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_LE(boxes[0].y + boxes[0].height, boxes[1].y);  // one under the other
    }
    EXPECT_TRUE(Desktop::BuildPauseOverlay({0, 0}).Empty());  // a minimised window
}
