/*
 * Plays scripted input through a headless platform and checks, frame by frame, the state and
 * position the touch tracker reports. Events are queued, the runtime steps to take them in, and
 * only then is the tracker updated and read. The tracker is a shared instance, so each script
 * begins by setting it up afresh. One fixture covers touch input, another the mouse, and the last
 * asks which UI objects lie under a point.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTestHelpers.h"
#include "kiln/input/TouchUtility.h"

using namespace Engine;
using Kiln::TouchState;
using Kiln::TouchUtility;

namespace {

// One frame of a script: the events that arrive before it, then what touch 0 should read.
struct ScriptFrame {
    // Events are queued together before a single step; an empty list means a frame in which
    // nothing new arrives.
    std::vector<InputEvent> events;
    TouchState state;
    // Expected even in frames without a touch, because the tracker keeps the last position after a
    // release.
    glm::vec2 position;
};

struct Script {
    const char* name;
    std::vector<ScriptFrame> frames;
};

InputEvent Down(int finger, float x, float y) {
    return {InputEvent::Kind::TouchDown, finger, {x, y}};
}
InputEvent Move(int finger, float x, float y) {
    return {InputEvent::Kind::TouchMove, finger, {x, y}};
}
InputEvent Up(int finger, float x, float y) {
    return {InputEvent::Kind::TouchUp, finger, {x, y}};
}
InputEvent Cancel(int finger, float x, float y) {
    return {InputEvent::Kind::TouchCancel, finger, {x, y}};
}
InputEvent MouseDown(float x, float y) {
    return {InputEvent::Kind::MouseDown, 0, {x, y}};
}
InputEvent MouseMove(float x, float y) {
    return {InputEvent::Kind::MouseMove, 0, {x, y}};
}
InputEvent MouseUp(float x, float y) {
    return {InputEvent::Kind::MouseUp, 0, {x, y}};
}

// Runs a script against the tracker on whichever runtime is current.
void Play(const Script& script, HeadlessPlatform& platform, Runtime& runtime) {
    SCOPED_TRACE(script.name);
    // Clears what the previous script left in the shared tracker; otherwise its last position
    // would fail a first frame that expects (0, 0).
    TouchUtility::Setup();
    int frame = 0;
    for (const ScriptFrame& expected : script.frames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        for (const InputEvent& event : expected.events) {
            platform.QueueInput(event);
        }
        // The step must come before the update: it delivers the queued events that the tracker
        // then reads. Updating first would show each event one frame late.
        runtime.Step(1.0 / 60.0);
        TouchUtility::Instance()->Update();
        EXPECT_EQ(TouchUtility::Instance()->GetTouchState(0), expected.state)
            << Kiln::TouchStateName(TouchUtility::Instance()->GetTouchState(0));
        // The tracker reports three components, and z stays 0.
        EXPECT_EQ(TouchUtility::Instance()->GetTouchPosition(0),
                  glm::vec3(expected.position, 0.0f));
        // Only one finger is tracked.
        EXPECT_EQ(TouchUtility::Instance()->GetTouchState(1), TouchState::None);
        EXPECT_EQ(TouchUtility::Instance()->GetTouchPosition(1), glm::vec3(0.0f));
    }
}

}  // namespace

class KilnTouchUtilityTest : public Testing::RuntimeTest {};

TEST_F(KilnTouchUtilityTest, TouchPhasesOfTheFirstFinger) {
    // Down and Up last one frame each, with Hold between them. In the last script finger 0 lifts
    // at (12, 22) and that frame still reads Up; one frame later finger 1 is the first finger left
    // and reads Hold at (300, 400), because its own Down came two frames earlier.
    const Script scripts[] = {
        {"no touch at all", {{{}, TouchState::None, {0, 0}}, {{}, TouchState::None, {0, 0}}}},
        {"tap, then the last position stays",
         {{{Down(0, 10, 20)}, TouchState::Down, {10, 20}},
          {{}, TouchState::Hold, {10, 20}},
          {{Move(0, 15, 25)}, TouchState::Hold, {15, 25}},
          {{Up(0, 16, 26)}, TouchState::Up, {16, 26}},
          {{}, TouchState::None, {16, 26}},
          {{}, TouchState::None, {16, 26}}}},
        {"a cancelled touch reads as released",
         {{{Down(0, 10, 20)}, TouchState::Down, {10, 20}},
          {{Cancel(0, 11, 21)}, TouchState::Up, {11, 21}},
          {{}, TouchState::None, {11, 21}}}},
        {"a second finger is ignored while the first stays",
         {{{Down(0, 10, 20)}, TouchState::Down, {10, 20}},
          {{Down(1, 300, 400)}, TouchState::Hold, {10, 20}},
          {{Move(1, 310, 410)}, TouchState::Hold, {10, 20}},
          {{Up(1, 310, 410)}, TouchState::Hold, {10, 20}},
          {{Up(0, 12, 22)}, TouchState::Up, {12, 22}},
          {{}, TouchState::None, {12, 22}}}},
        {"the second finger takes over as Hold, never Down",
         {{{Down(0, 10, 20)}, TouchState::Down, {10, 20}},
          {{Down(1, 300, 400)}, TouchState::Hold, {10, 20}},
          {{Up(0, 12, 22)}, TouchState::Up, {12, 22}},
          {{}, TouchState::Hold, {300, 400}},
          {{Up(1, 301, 401)}, TouchState::Up, {301, 401}},
          {{}, TouchState::None, {301, 401}}}},
    };
    for (const Script& script : scripts) {
        Play(script, _platform, Rt());
    }
}

TEST_F(KilnTouchUtilityTest, ResetWhileHeldReadsNoneThenHoldAgain) {
    TouchUtility::Setup();
    _platform.QueueInput(Down(0, 10, 20));
    Step();
    TouchUtility::Instance()->Update();
    // The second frame, with no new event, turns Down into Hold, which is the state the reset has
    // to interrupt.
    Step();
    TouchUtility::Instance()->Update();
    ASSERT_EQ(TouchUtility::Instance()->GetTouchState(0), TouchState::Hold);

    // Takes effect at once, without an update, and clears the state only: the position stays at
    // (10, 20).
    TouchUtility::ResetTouchState();
    EXPECT_EQ(TouchUtility::Instance()->GetTouchState(0), TouchState::None);
    EXPECT_EQ(TouchUtility::Instance()->GetTouchPosition(0), glm::vec3(10, 20, 0));
    // The finger was never lifted, so the next update finds it again and reads Hold, not a second
    // Down.
    Step();
    TouchUtility::Instance()->Update();
    EXPECT_EQ(TouchUtility::Instance()->GetTouchState(0), TouchState::Hold);
}

TEST_F(KilnTouchUtilityTest, SetupStartsFromNothing) {
    TouchUtility::Setup();
    _platform.QueueInput(Down(0, 10, 20));
    Step();
    TouchUtility::Instance()->Update();
    ASSERT_EQ(TouchUtility::Instance()->GetTouchState(0), TouchState::Down);
    // Unlike the reset above, a new setup also puts the position back to zero.
    TouchUtility::Setup();
    EXPECT_EQ(TouchUtility::Instance()->GetTouchState(0), TouchState::None);
    EXPECT_EQ(TouchUtility::Instance()->GetTouchPosition(0), glm::vec3(0.0f));
}

TEST_F(KilnTouchUtilityTest, TouchDevicesIgnoreTheMouse) {
    // Queued ahead of the script, so the script's first step delivers it. A tracker that read the
    // mouse here would report (5, 6) instead of (0, 0).
    _platform.QueueInput(MouseDown(5, 6));  // a mouse on a touch device drives nothing here
    Play({"mouse on a touch device", {{{}, TouchState::None, {0, 0}}}}, _platform, Rt());
}

// A desktop without a touch screen: the tracker reads the primary mouse button.
class KilnMouseTouchTest : public ::testing::Test {
protected:
    // The body runs after all members are initialised, so the temporary folder and the platform
    // already exist when the runtime is built from them.
    KilnMouseTouchTest() {
        RuntimeOptions options;
        options.dataPath = _temp.Path() / "data";
        options.assetsPath = _temp.Path() / "assets";
        options.seed = 1;
        options.echoLogToStderr = false;
        _runtime = std::make_unique<Runtime>(_platform, options);
    }

    Testing::TempDir _temp;
    HeadlessPlatform _platform{{720, 1280}, false};
    // Declared last and therefore destroyed first, while the platform and the folder it was built
    // with still exist.
    std::unique_ptr<Runtime> _runtime;
};

TEST_F(KilnMouseTouchTest, MouseButtonGivesTheSamePhases) {
    // Unlike a finger, the mouse has a position without being pressed, so the first and last
    // frames follow the pointer while the state stays None.
    Play({"click",
          {{{MouseMove(3, 4)}, TouchState::None, {3, 4}},
           {{MouseDown(10, 20)}, TouchState::Down, {10, 20}},
           {{}, TouchState::Hold, {10, 20}},
           {{MouseMove(15, 25)}, TouchState::Hold, {15, 25}},
           {{MouseUp(16, 26)}, TouchState::Up, {16, 26}},
           {{}, TouchState::None, {16, 26}},
           {{MouseMove(40, 50)}, TouchState::None, {40, 50}}}},
         _platform, *_runtime);
}

class KilnTouchUiTest : public Testing::RuntimeTest {
protected:
    KilnTouchUiTest() {
        _platform.SetScreenSize({1080, 1920});  // canvas units are pixels
        auto* canvas = Make("Canvas")->AddComponent<Canvas>();
        SceneObject* button = Make("Button", &canvas->Object());
        // The image covers x from 100 to 300 and y from 100 to 200, so the edge case at (300, 200)
        // is its far corner, and (350, 150) lies 50 to the right.
        Testing::PlaceAt(button, {100, 100, 200, 100});
        button->AddComponent<UiImage>();
    }
};

TEST_F(KilnTouchUiTest, PointsOverUiAreToldApart) {
    struct Case {
        const char* name;
        bool withEventSystem;
        glm::vec2 point;
        bool touched;
    };
    // Order matters here: the first row creates the event system, the next two reuse it, and the
    // last disables it. A row that needs it would fail if placed after that one, since nothing
    // enables it again.
    const Case cases[] = {
        {"over the image", true, {150, 150}, true},
        {"on its edge", true, {300, 200}, true},
        {"beside it", true, {350, 150}, false},
        {"no event system to ask", false, {150, 150}, false},
    };
    EventSystem* events = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withEventSystem && events == nullptr) {
            events = Make("EventSystem")->AddComponent<EventSystem>();
        } else if (!c.withEventSystem && events != nullptr) {
            events->SetEnabled(false);
        }
        // Lets the scene take in the event system just added or disabled before it is asked.
        Step();
        EXPECT_EQ(TouchUtility::IsAnyUITouched(c.point), c.touched);
        // The list must agree with the yes-or-no answer: one hit on the button, or an empty list.
        const auto hits = TouchUtility::GetTouchedUIList(c.point);
        EXPECT_EQ(hits.size(), c.touched ? 1u : 0u);
        if (c.touched && !hits.empty()) {
            EXPECT_EQ(hits.front().object->Name(), "Button");
        }
    }
}
