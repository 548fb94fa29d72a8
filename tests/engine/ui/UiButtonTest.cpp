/*
 * Drives button clicks from end to end. A queued touch is handled in the next step, where the
 * event system finds the graphic under the point and the button it belongs to, and a completed
 * click runs the onClick listeners. Those append to a shared list that the tests compare. The
 * cases cover where press and release fall, state changes during a press, listeners that change
 * the list while it runs, and which event system is in charge.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestHelpers.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"

using namespace Engine;
using Testing::PlaceAt;

namespace {

using Kind = InputEvent::Kind;

// The fixture's 720x1280 touch screen, where a pixel is 1.5 canvas units. "Ok" covers pixels
// (200, 400)..(400, 500), "Other" (200, 600)..(400, 700), and nothing is at (600, 100).
class UiButtonTest : public Testing::RuntimeTest {
protected:
    static constexpr glm::vec2 ON_OK{300, 450};
    static constexpr glm::vec2 ON_OTHER{300, 650};
    static constexpr glm::vec2 ON_NOTHING{600, 100};

    UiButtonTest() {
        events = Make("EventSystem")->AddComponent<EventSystem>();
        canvas = Make("Canvas")->AddComponent<Canvas>();
        ok = MakeButton("Ok", {300, 600, 300, 150});
        other = MakeButton("Other", {300, 900, 300, 150});
        ok->onClick.AddListener([this] { clicks.push_back("Ok"); });
        other->onClick.AddListener([this] { clicks.push_back("Other"); });
    }
    // The image is the graphic that raycasts hit and that the button tints. The rectangle is in
    // canvas units, while the touch points are in pixels.
    UiButton* MakeButton(const char* name, FloatRect rect) {
        SceneObject* object = Make(name, &canvas->Object());
        PlaceAt(object, rect);
        object->AddComponent<UiImage>();
        return object->AddComponent<UiButton>();
    }
    // Steps once per event, so a test can look at or change the button between press and release.
    void Touch(Kind kind, glm::vec2 at) {
        _platform.QueueInput(InputEvent{kind, 0, at});
        Step();
    }
    void Tap(glm::vec2 down, glm::vec2 up) {
        Touch(Kind::TouchDown, down);
        Touch(Kind::TouchUp, up);
    }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    UiButton* ok = nullptr;
    UiButton* other = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(UiButtonTest, PressAndReleaseOverTheButtonClicksOnceOnRelease) {
    Touch(Kind::TouchDown, ON_OK);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ok->IsPressed());
    EXPECT_EQ(events->PressedButton(), ok);
    Touch(Kind::TouchMove, ON_OK + glm::vec2(30, 20));
    Touch(Kind::TouchUp, ON_OK + glm::vec2(30, 20));
    // Finger 0 also drives the mouse button; only one source may count.
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    EXPECT_FALSE(ok->IsPressed());
    // Idle frames after the release must not repeat the click.
    Step(3);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiButtonTest, ReleaseOrPressElsewhereClicksNothing) {
    struct Case {
        const char* name;
        glm::vec2 down;
        glm::vec2 up;
    };
    const Case cases[] = {
        {"released off the button", ON_OK, ON_NOTHING},
        {"released on another button", ON_OK, ON_OTHER},
        {"pressed on nothing, released on it", ON_NOTHING, ON_OK},
        {"pressed on another button, released on it", ON_OTHER, ON_OK},
    };
    // All taps share one fixture, so a press left over from one case would show up in the next.
    // Clearing the list keeps one failure from failing the later cases too.
    for (const Case& c : cases) {
        Tap(c.down, c.up);
        EXPECT_TRUE(clicks.empty()) << c.name;
        clicks.clear();
    }
}

TEST_F(UiButtonTest, NonInteractableDisabledOrHiddenButtonsDoNotClick) {
    ok->interactable = false;
    Tap(ON_OK, ON_OK);
    EXPECT_TRUE(clicks.empty());

    // Each switch is restored before the next is turned off, so every tap tests one cause alone.
    // The last tap shows that the button recovers from all three.
    ok->interactable = true;
    ok->SetEnabled(false);
    Tap(ON_OK, ON_OK);
    EXPECT_TRUE(clicks.empty());

    ok->SetEnabled(true);
    ok->Object().SetActive(false);
    Tap(ON_OK, ON_OK);
    EXPECT_TRUE(clicks.empty());

    ok->Object().SetActive(true);
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

TEST_F(UiButtonTest, TurningNonInteractableWhileHeldCancelsTheClick) {
    Touch(Kind::TouchDown, ON_OK);
    // Changed between the two frames, so the release has to look at the setting again; the check
    // made at press time isn't enough.
    ok->interactable = false;
    Touch(Kind::TouchUp, ON_OK);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiButtonTest, CanceledTouchClicksNothing) {
    Touch(Kind::TouchDown, ON_OK);
    // The finger is still over the button, so the position alone would have allowed a click.
    Touch(Kind::TouchCancel, ON_OK);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ok->IsPressed());
}

TEST_F(UiButtonTest, ChildGraphicLeadsToTheButtonAbove) {
    SceneObject* icon = Make("Icon", &ok->Object());
    PlaceAt(icon, {10, 10, 50, 50});
    icon->AddComponent<UiImage>();
    // The offset of 20 pixels is 30 canvas units, inside the icon's 10..60. The release at ON_OK
    // is 150 units across, past the icon and on the button's own image. Press and release thus hit
    // different graphics that lead to the same button.
    const glm::vec2 onIcon = glm::vec2(200, 400) + glm::vec2(20, 20);
    ASSERT_EQ(events->RaycastAll(onIcon).front().object, icon);
    Tap(onIcon, ON_OK);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

TEST_F(UiButtonTest, ReplacedListenersAreTheOnlyOnesThatFire) {
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([this] { clicks.push_back("new"); });
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks, std::vector<std::string>{"new"});
}

TEST_F(UiButtonTest, ListenersMayEditTheListOrDestroyTheButtonMidClick) {
    int added = 0;
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([&] {
        clicks.push_back("first");
        // The lines below still read this lambda's captures, so the event must keep a running
        // listener alive after it leaves the list.
        ok->onClick.RemoveAllListeners();  // itself too, while it runs
        ok->onClick.AddListener([&added] { ++added; });
        Rt().Destroy(&ok->Object());
    });
    // Taken before the tap because the raw pointer ok dangles once the object is destroyed; from
    // then on only the handle may be asked.
    Handle<UiButton> handle(ok);
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks, std::vector<std::string>{"first"});
    EXPECT_EQ(added, 0);  // added during the click: it would hear the next one
    EXPECT_FALSE(handle.IsAlive());
    Tap(ON_OK, ON_OK);  // the button is gone: nothing to click and nothing to crash
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiButtonTest, RemovedListenerDoesNotFireLaterInTheSameClick) {
    int second = 0;
    int secondId = 0;
    ok->onClick.RemoveAllListeners();
    // Captures secondId by reference because the id exists only after the next line. The remover
    // has to be registered first so that it runs first.
    ok->onClick.AddListener([&] { ok->onClick.RemoveListener(secondId); });
    secondId = ok->onClick.AddListener([&second] { ++second; });
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ok->onClick.ListenerCount(), 1u);
}

TEST_F(UiButtonTest, ThrowingListenerIsLoggedAndTheRestStillRun) {
    LogCapture log;
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([] { throw std::runtime_error("boom"); });
    ok->onClick.AddListener([this] { clicks.push_back("after"); });
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks, std::vector<std::string>{"after"});
    // The exception stays inside the click: its text goes to the error log and the next listener
    // still runs.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(UiButtonTest, OnlyTheCurrentEventSystemClicks) {
    // Two enabled systems now exist and the earlier one stays current. If both handled input, the
    // tap would count twice.
    auto* spare = Make("Spare")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(Rt()), events);
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks.size(), 1u);

    events->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(Rt()), spare);
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks.size(), 2u);

    // Deactivating the object counts like disabling the component. With no system left, Current is
    // null and taps do nothing.
    spare->Object().SetActive(false);
    EXPECT_EQ(EventSystem::Current(Rt()), nullptr);
    Tap(ON_OK, ON_OK);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiButtonTest, PressedTintFollowsTheButtonState) {
    UiGraphic* graphic = ok->TargetGraphic();
    // The tint is applied during a frame, so a step is needed before the first check and again
    // after changing interactable.
    Step();
    EXPECT_EQ(graphic->Tint(), ok->colors.normal);
    Touch(Kind::TouchDown, ON_OK);
    EXPECT_EQ(graphic->Tint(), ok->colors.pressed);
    Touch(Kind::TouchUp, ON_OK);
    EXPECT_EQ(graphic->Tint(), ok->colors.normal);
    ok->interactable = false;
    Step();
    // The tint multiplies the graphic's own colour rather than replacing it.
    EXPECT_EQ(graphic->DrawColor(), graphic->color * ok->colors.disabled);
}

TEST(UiButtonMouseTest, WithoutTouchTheMouseClicks) {
    // The folder and the platform are declared before the runtime, so they are destroyed after it.
    Testing::TempDir temp;
    // No touch support, and a screen equal to the default reference, so the button covers pixels
    // 100..300 by 100..200.
    HeadlessPlatform platform({1080, 1920}, false);
    RuntimeOptions options;
    options.dataPath = temp.Path();
    options.echoLogToStderr = false;
    Runtime runtime(platform, options);
    runtime.GetScenes().CreateScene("Main");
    runtime.CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* canvas = runtime.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* object = runtime.CreateObject("Button", canvas);
    PlaceAt(object, {100, 100, 200, 100});
    object->AddComponent<UiImage>();
    int clicks = 0;
    object->AddComponent<UiButton>()->onClick.AddListener([&clicks] { ++clicks; });

    auto send = [&](InputEvent::Kind kind, glm::vec2 at) {
        platform.QueueInput(InputEvent{kind, 0, at});
        runtime.Step(1.0 / 60.0);
    };
    send(Kind::MouseDown, {150, 150});
    send(Kind::MouseUp, {160, 150});
    EXPECT_EQ(clicks, 1);
    send(Kind::MouseDown, {150, 150});
    send(Kind::MouseUp, {500, 500});
    EXPECT_EQ(clicks, 1);
}
