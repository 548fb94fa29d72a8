/*
 * Pushes raw touch and mouse events into an Input and checks what a frame reads from it. Events
 * wait in the Input until BeginFrame turns them into touch phases, positions, deltas and button
 * states, so each test alternates between pushing and beginning frames.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
InputEvent Ev(InputEvent::Kind kind, int id, float x = 0, float y = 0) {
    return InputEvent{kind, id, {x, y}};
}
using K = InputEvent::Kind;
}  // namespace

TEST(InputTest, DownAndUpBetweenTwoFramesReadAsTwoFrames) {
    Input input;
    input.Push(Ev(K::TouchDown, 0, 10, 20));
    // Both events are queued before the first frame. The down is reported first and the up is held
    // for the next frame, so a quick tap still shows Began and then Ended at (12, 20).
    input.Push(Ev(K::TouchUp, 0, 12, 20));
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(0));  // finger 0 drives the mouse too
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(12, 20));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST(InputTest, PhasesFollowMovementAndOrderFollowsAge) {
    Input input;
    input.Push(Ev(K::TouchDown, 0, 0, 0));
    input.BeginFrame();
    input.Push(Ev(K::TouchDown, 1, 50, 50));
    // Finger 0 moves after finger 1 lands yet keeps index 0. Its delta is (5, 0) minus (0, 0).
    input.Push(Ev(K::TouchMove, 0, 5, 0));
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 0));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    input.Push(Ev(K::TouchUp, 0, 5, 0));
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The ended finger keeps index 0 for this frame, so finger 1 is still at index 1.
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    input.BeginFrame();
    // The first finger has gone; the second is now the oldest and never reads Began again.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputTest, StrayEventsAreHarmless) {
    Input input;
    input.SetSimulateMouseWithTouches(false);
    input.Push(Ev(K::TouchUp, 7));    // up without down
    input.Push(Ev(K::TouchMove, 7));  // move without down
    input.Push(Ev(K::MouseUp, 0));
    input.Push(Ev(K::MouseDown, 9));  // no such button
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    input.Push(Ev(K::TouchDown, 3));
    input.Push(Ev(K::TouchDown, 3));  // repeated down
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_FALSE(input.GetMouseButtonDown(0));  // simulation off
    // Cancelling shows at once, without a BeginFrame; the next one drops the touch.
    input.CancelAll();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}
