#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"
#include "engine/ui/UiRaycastResult.h"
#include "kiln/input/TouchState.h"

namespace Kiln {

// Turns the engine's raw touches into one simple state per tracked finger each frame. The game
// plays with one finger, so only the oldest touch on the screen counts; others are ignored.
//
// One tracker exists (made by Setup); the scene manager updates it once a frame and resets it
// after each change of scene. It reads the running engine's input (Engine::Runtime::Instance()).
// Devices without a touch screen are read through the primary mouse button instead, so desktop
// builds play the same way.
class TouchUtility {
public:
    static constexpr int TouchPositionMax = 1;

    // The tracker made by Setup; null before it.
    static TouchUtility* Instance();
    // Makes a new tracker the instance, with every state None and every position zero.
    static void Setup();
    // Sets touch 0 of the instance to None (the position stays). The next update overwrites it
    // when a finger is still down, with Hold, never Down.
    static void ResetTouchState();

    // Once a frame: touches when the device has them, else the mouse.
    void Update();

    // Touch 0 only; any other index reads None and the zero vector.
    TouchState GetTouchState(int touchIndex) const;
    // Screen pixels, top-left origin, z = 0.
    glm::vec3 GetTouchPosition(int touchIndex) const;

    // The UI graphics under a screen point, topmost first, as the current UI event system ray
    // casts them; empty when there is no event system.
    static std::vector<Engine::UiRaycastResult> GetTouchedUIList(glm::vec2 position);
    static bool IsAnyUITouched(glm::vec2 position);

private:
    void UpdateTouchState(const Engine::Input& input);
    void UpdateMouseState(const Engine::Input& input);

    int _touchCount = 0;
    Engine::Touch _touch;
    std::array<TouchState, TouchPositionMax> _touchStates{};
    std::array<glm::vec3, TouchPositionMax> _touchPositions{};
};

}  // namespace Kiln
