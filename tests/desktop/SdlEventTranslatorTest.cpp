/*
 * Feeds hand-made SDL events to an SdlEventTranslator and checks the Actions it fills, with no
 * window or input device needed. Small builder functions zero an SDL_Event and set the few fields
 * a test relies on. The translator remembers things between calls, such as which fingers are down
 * and whether the window is focused and in sight, so the order of events in a test is part of what
 * it checks. An Actions object gathers results over several calls until the test replaces it,
 * which lets one object stand for everything read in one go.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/sdl/SdlEventTranslator.h"

using Desktop::SdlEventTranslator;
using Kind = Engine::InputEvent::Kind;

namespace {

// Positions are in window points, as SDL reports them, not pixels. A `which` of 0 stands for an
// ordinary mouse; SDL_TOUCH_MOUSEID marks an event that SDL made from a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's points. The
// default device only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event App(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

}  // namespace

TEST(SdlEventTranslatorTest, WithoutATouchScreenTheLeftButtonIsFingerZeroInPixels) {
    SdlEventTranslator translator;
    translator.SetScreen({2.0f, 2.0f}, {1440, 2560});  // a high-DPI window of 720x1280 points
    SdlEventTranslator::Actions out;
    // With no button held, motion is plain mouse movement; the same kind of event after the press
    // must come out as TouchMove.
    translator.Translate(MouseMotion(10, 10), out);
    translator.Translate(MouseButton(true, 100, 200), out);
    translator.Translate(MouseMotion(110, 210), out);
    translator.Translate(MouseButton(true, 110, 210), out);  // a repeated down: still one finger
    translator.Translate(MouseButton(false, 120, 220), out);
    translator.Translate(MouseButton(true, 5, 5, 0, SDL_BUTTON_RIGHT), out);
    // Six events go in and five come out, because the repeated down adds nothing.
    ASSERT_EQ(out.input.size(), 5u);
    EXPECT_EQ(out.input[0].kind, Kind::MouseMove);
    EXPECT_EQ(out.input[1].kind, Kind::TouchDown);
    EXPECT_EQ(out.input[1].id, 0);
    // Points times the scale of 2: (100, 200) becomes (200, 400), and the release at (120, 220)
    // becomes (240, 440).
    EXPECT_EQ(out.input[1].position, glm::vec2(200.0f, 400.0f));
    EXPECT_EQ(out.input[2].kind, Kind::TouchMove);
    EXPECT_EQ(out.input[3].kind, Kind::TouchUp);
    EXPECT_EQ(out.input[3].position, glm::vec2(240.0f, 440.0f));
    EXPECT_EQ(out.input[4].kind, Kind::MouseDown);
    // The right button stays a mouse button even without a touch screen; only the left one plays
    // the finger.
    EXPECT_EQ(out.input[4].id, 1);
}

TEST(SdlEventTranslatorTest, SdlsCopiesOfEachSourceAreDropped) {
    SdlEventTranslator translator;
    translator.SetScreen({1.0f, 1.0f}, {720, 1280});
    translator.SetTouchDevicePresent(true);
    SdlEventTranslator::Actions out;
    // A finger, and the mouse events SDL makes from it: only the finger counts.
    translator.Translate(Finger(SDL_FINGERDOWN, 99, 0.5f, 0.25f), out);
    // Letting this copy through would count one tap twice, once as a finger and once as a mouse
    // press.
    translator.Translate(MouseButton(true, 360, 320, SDL_TOUCH_MOUSEID), out);
    translator.Translate(MouseMotion(370, 330, SDL_TOUCH_MOUSEID), out);
    translator.Translate(Finger(SDL_FINGERUP, 99, 0.5f, 0.25f), out);
    // The mouse, and the touches SDL makes from it.
    translator.Translate(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), out);
    ASSERT_EQ(out.input.size(), 2u);
    EXPECT_EQ(out.input[0].kind, Kind::TouchDown);
    // Fractions times the screen size: 0.5 * 720 = 360 and 0.25 * 1280 = 320. Both fractions are
    // exact in binary, so comparing floats with == holds.
    EXPECT_EQ(out.input[0].position, glm::vec2(360.0f, 320.0f));
    EXPECT_EQ(out.input[1].kind, Kind::TouchUp);
    // With a touch screen the mouse is a mouse.
    out = {};
    translator.Translate(MouseButton(true, 1, 2), out);
    ASSERT_EQ(out.input.size(), 1u);
    EXPECT_EQ(out.input[0].kind, Kind::MouseDown);
}

TEST(SdlEventTranslatorTest, FingersGetTheLowestFreeIds) {
    SdlEventTranslator translator;
    translator.SetScreen({1.0f, 1.0f}, {100, 100});
    translator.SetTouchDevicePresent(true);
    SdlEventTranslator::Actions out;
    translator.Translate(Finger(SDL_FINGERDOWN, 5000, 0.1f, 0.1f), out);
    translator.Translate(Finger(SDL_FINGERDOWN, 77, 0.2f, 0.2f), out);
    // Lifting SDL finger 5000 frees id 0 while finger 77 keeps id 1, so the next finger down gets
    // 0 and not 2. The up event itself must still carry the old id.
    translator.Translate(Finger(SDL_FINGERUP, 5000, 0.1f, 0.1f), out);
    translator.Translate(Finger(SDL_FINGERDOWN, 12, 0.3f, 0.3f), out);    // takes 0 again
    translator.Translate(Finger(SDL_FINGERMOTION, 42, 0.3f, 0.3f), out);  // never went down
    // Five events give four entries: motion of a finger that has no id is dropped rather than
    // given one.
    ASSERT_EQ(out.input.size(), 4u);
    EXPECT_EQ(out.input[0].id, 0);
    EXPECT_EQ(out.input[1].id, 1);
    EXPECT_EQ(out.input[2].id, 0);
    EXPECT_EQ(out.input[3].id, 0);
    EXPECT_EQ(out.input[3].kind, Kind::TouchDown);
}

TEST(SdlEventTranslatorTest, WindowEventsPauseResumeAndQuit) {
    // Each step is translated on its own; `pause` is the change it makes, if any.
    struct Step {
        SDL_Event event;
        // Three states: true pauses, false resumes, and empty means this event changes nothing.
        // Empty and false compare as different, so a needless resume fails the test.
        std::optional<bool> pause;
        // Expected on every loss of focus or sight, even when the game is already paused and
        // `pause` stays empty.
        bool cancel;
        bool quit;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::optional<bool> none;
    const Case cases[] = {
        {"focus lost pauses, regained resumes",
         {{Window(SDL_WINDOWEVENT_FOCUS_LOST), true, true, false},
          {Window(SDL_WINDOWEVENT_FOCUS_GAINED), false, false, false}}},
        {"minimised pauses, restored resumes",
         {{Window(SDL_WINDOWEVENT_MINIMIZED), true, true, false},
          {Window(SDL_WINDOWEVENT_RESTORED), false, false, false}}},
        {"hidden pauses, shown resumes",
         {{Window(SDL_WINDOWEVENT_HIDDEN), true, true, false},
          {Window(SDL_WINDOWEVENT_SHOWN), false, false, false}}},
        {"minimised, then back maximised",
         {{Window(SDL_WINDOWEVENT_MINIMIZED), true, true, false},
          {Window(SDL_WINDOWEVENT_MAXIMIZED), false, false, false}}},
        {"minimised without the focus: back in sight is not enough",
         {{Window(SDL_WINDOWEVENT_FOCUS_LOST), true, true, false},
          {Window(SDL_WINDOWEVENT_MINIMIZED), none, true, false},
          {Window(SDL_WINDOWEVENT_RESTORED), none, false, false},
          {Window(SDL_WINDOWEVENT_FOCUS_GAINED), false, false, false}}},
        {"the focus back while still minimised: not enough either",
         {{Window(SDL_WINDOWEVENT_MINIMIZED), true, true, false},
          {Window(SDL_WINDOWEVENT_FOCUS_LOST), none, true, false},
          {Window(SDL_WINDOWEVENT_FOCUS_GAINED), none, false, false},
          {Window(SDL_WINDOWEVENT_SHOWN), false, false, false}}},
        {"a window in sight and focused is told so again: nothing changes",
         {{Window(SDL_WINDOWEVENT_FOCUS_GAINED), none, false, false},
          {Window(SDL_WINDOWEVENT_SHOWN), none, false, false},
          {Window(SDL_WINDOWEVENT_RESTORED), none, false, false}}},
        {"the app sent to the background and back",
         {{App(SDL_APP_WILLENTERBACKGROUND), true, true, false},
          {App(SDL_APP_DIDENTERFOREGROUND), false, false, false}}},
        {"moved and resized: no pause",
         {{Window(SDL_WINDOWEVENT_MOVED), none, false, false},
          {Window(SDL_WINDOWEVENT_SIZE_CHANGED), none, false, false}}},
        {"closed", {{Window(SDL_WINDOWEVENT_CLOSE), none, false, true}}},
    };
    for (const Case& c : cases) {
        // A new translator for each case, so focus and visibility left by one case can't leak into
        // the next; within a case they must carry over.
        SdlEventTranslator translator;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SdlEventTranslator::Actions out;
            translator.Translate(step.event, out);
            EXPECT_EQ(out.pause, step.pause) << c.what << ", step " << i;
            EXPECT_EQ(out.cancelInput, step.cancel) << c.what << ", step " << i;
            EXPECT_EQ(out.quit, step.quit) << c.what << ", step " << i;
        }
    }
    // X11 sends a minimise and its restore as bursts that one poll reads at once.
    {
        SdlEventTranslator translator;
        // One Actions takes the whole burst. Later events that change nothing must not wipe the
        // `true` set by the first.
        SdlEventTranslator::Actions out;
        for (const Uint8 event :
             {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
            translator.Translate(Window(event), out);
        }
        EXPECT_EQ(out.pause, std::optional<bool>(true));
        // Only the results are reset; the translator still knows it is hidden and unfocused. The
        // resume therefore waits for the last event of the burst, the focus.
        out = {};
        for (const Uint8 event :
             {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
            translator.Translate(Window(event), out);
        }
        EXPECT_EQ(out.pause, std::optional<bool>(false));
    }
    // Focus lost in the middle of a press: the finger is gone, the next up is not a tap.
    SdlEventTranslator translator;
    SdlEventTranslator::Actions out;
    translator.Translate(MouseButton(true, 1, 1), out);
    translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
    translator.Translate(MouseButton(false, 1, 1), out);
    // The single entry is the press. The release after the lost focus adds nothing, since that
    // finger was already dropped.
    ASSERT_EQ(out.input.size(), 1u);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    translator.Translate(quit, out);
    EXPECT_TRUE(out.quit);
}

namespace {

// SDL sets `repeat` to non-zero on the key-downs it generates while a key is held, which tells
// them from a fresh press.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

}  // namespace

TEST(SdlEventTranslatorTest, EscAsksForThePauseAndF11ForFullscreenOncePerPress) {
    SdlEventTranslator translator;
    const struct {
        std::vector<SDL_Event> events;
        bool togglePause;
        bool toggleFullscreen;
    } cases[] = {
        {{Key(SDLK_ESCAPE)}, true, false},
        {{Key(SDLK_F11)}, false, true},
        {{Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1), Key(SDLK_ESCAPE, 1)}, true, false},  // held
        {{Key(SDLK_ESCAPE), Key(SDLK_ESCAPE)}, false, false},  // two presses in one frame
        {{Key(SDLK_SPACE), Key(SDLK_a)}, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh Actions per case plays the part of one frame. Each real press flips the flag, so
        // two Esc presses end at false, while one press with two repeats stays true.
        SdlEventTranslator::Actions actions;
        for (const SDL_Event& event : cases[i].events) {
            translator.Translate(event, actions);
        }
        EXPECT_EQ(actions.togglePause, cases[i].togglePause) << i;
        EXPECT_EQ(actions.toggleFullscreen, cases[i].toggleFullscreen) << i;
        // Keys act only through the flags and never show up as input events, not even Space or A.
        EXPECT_TRUE(actions.input.empty()) << i;
    }
}

TEST(SdlEventTranslatorTest, APressOfAFingerOrAButtonIsNotedForTheResume) {
    SdlEventTranslator translator;
    translator.SetScreen({1.0f, 1.0f}, {720, 1280});
    SdlEventTranslator::Actions actions;
    translator.Translate(MouseMotion(5, 5), actions);
    translator.Translate(MouseButton(false, 5, 5), actions);
    // Neither moving nor releasing counts as a press; only a down does.
    EXPECT_FALSE(actions.pressed);
    translator.Translate(MouseButton(true, 5, 5, 0, SDL_BUTTON_RIGHT), actions);
    EXPECT_TRUE(actions.pressed);
    // A separate Actions, because `pressed` is already true in the first one and would hide a
    // finger that failed to set it.
    SdlEventTranslator::Actions touch;
    translator.Translate(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), touch);
    EXPECT_TRUE(touch.pressed);
}
