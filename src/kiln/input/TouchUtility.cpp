/*
 * Reduces touch or mouse input to one state and position per finger, refreshed by Update on the
 * single shared instance. Setup creates that instance, and Instance returns null before then.
 * Update reads real touches where the device supports them and otherwise lets the left mouse
 * button play finger 0. The mouse path works out its state from the previous one, so Update should
 * run once per frame. The UI queries are separate and ask the current event system directly.
 */
#include "kiln/input/TouchUtility.h"

#include <algorithm>
#include <memory>

#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Kiln {

namespace {
// A function-local static is built on first use, so the slot is ready even for a call during
// static initialization.
std::unique_ptr<TouchUtility>& InstanceSlot() {
    static std::unique_ptr<TouchUtility> instance;
    return instance;
}

TouchState FromPhase(Engine::TouchPhase phase) {
    switch (phase) {
        case Engine::TouchPhase::Began:
            return TouchState::Down;
        case Engine::TouchPhase::Moved:
        case Engine::TouchPhase::Stationary:
            return TouchState::Hold;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled:
            return TouchState::Up;
    }
    return TouchState::None;
}
}  // namespace

TouchUtility* TouchUtility::Instance() {
    return InstanceSlot().get();
}

void TouchUtility::Setup() {
    // Destroys any earlier instance, so pointers taken from Instance() before this must not be
    // used again.
    InstanceSlot() = std::make_unique<TouchUtility>();
    ResetTouchState();
}

void TouchUtility::ResetTouchState() {
    if (TouchUtility* instance = Instance()) {
        // Clears only finger 0, the one GetTouchState reports; its position stays.
        instance->_touchStates[0] = TouchState::None;
    }
}

void TouchUtility::Update() {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime == nullptr) {
        return;
    }
    const Engine::Input& input = runtime->GetInput();
    if (input.TouchSupported()) {
        UpdateTouchState(input);
    } else {
        UpdateMouseState(input);
    }
}

// Only finger 0 can be read, although UpdateTouchState fills more slots; other indices, negative
// ones included, give None.
TouchState TouchUtility::GetTouchState(int touchIndex) const {
    return touchIndex == 0 ? _touchStates[0] : TouchState::None;
}

glm::vec3 TouchUtility::GetTouchPosition(int touchIndex) const {
    return touchIndex == 0 ? _touchPositions[0] : glm::vec3(0.0f);
}

std::vector<Engine::UiRaycastResult> TouchUtility::GetTouchedUIList(glm::vec2 position) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime == nullptr) {
        return {};
    }
    Engine::EventSystem* eventSystem = Engine::EventSystem::Current(*runtime);
    if (eventSystem == nullptr) {
        // An empty list also stands for no engine or no event system, so IsAnyUITouched then
        // answers false.
        return {};
    }
    return eventSystem->RaycastAll(position);
}

bool TouchUtility::IsAnyUITouched(glm::vec2 position) {
    return !GetTouchedUIList(position).empty();
}

void TouchUtility::UpdateTouchState(const Engine::Input& input) {
    // Fingers past TouchPositionMax are ignored, which keeps the index below that limit in both
    // loops.
    _touchCount = std::min(input.TouchCount(), TouchPositionMax);
    for (int i = 0; i < _touchCount; ++i) {
        _touch = input.GetTouch(i);
        _touchStates[static_cast<std::size_t>(i)] = FromPhase(_touch.phase);
        _touchPositions[static_cast<std::size_t>(i)] =
            glm::vec3(_touch.position.x, _touch.position.y, 0.0f);
    }
    // A finger that is gone keeps its last position, so a release can still be aimed.
    for (int i = _touchCount; i < TouchPositionMax; ++i) {
        _touchStates[static_cast<std::size_t>(i)] = TouchState::None;
    }
}

void TouchUtility::UpdateMouseState(const Engine::Input& input) {
    TouchState& state = _touchStates[0];
    // Button edges win over the stored state; without one, Down ages to Hold and Up to None. A
    // press held for three frames and then let go reads Down, Hold, Hold, Up, None.
    if (input.GetMouseButtonDown(0)) {
        state = TouchState::Down;
    } else if (input.GetMouseButtonUp(0)) {
        state = TouchState::Up;
    } else if (state == TouchState::Up) {
        state = TouchState::None;
    } else if (state == TouchState::Down) {
        state = TouchState::Hold;
    }
    const glm::vec2 mouse = input.MousePosition();
    // Follows the pointer even with no button pressed, unlike a touch position, which stays where
    // the finger left.
    _touchPositions[0] = glm::vec3(mouse.x, mouse.y, 0.0f);
}

}  // namespace Kiln
