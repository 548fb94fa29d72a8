#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// Screen positions are in pixels with the origin at the top-left corner of the window, x to the
// right and y downward. This holds everywhere: touches, the mouse, cameras and the UI.

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
};

struct InputEvent {
    // Back: the player's key for "pause" or "go back" (Esc on a desktop); no position.
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseDown,
        MouseMove,
        MouseUp,
        Back
    };
    Kind kind = Kind::TouchDown;
    int id = 0;  // finger id for touches, button (0 = primary) for the mouse
    glm::vec2 position{0.0f};
};

// Told of every raw event a platform hands the runtime, before the runtime acts on it (dropped
// ones included): inputs, and the app going to the background and back. A run's recording
// listens here, whichever platform delivers the events.
class PlatformEventListener {
public:
    virtual ~PlatformEventListener() = default;
    virtual void OnInput(const InputEvent& event) = 0;
    virtual void OnPause(bool paused) = 0;
};

// Touches and the mouse as the game reads them during a frame. Platforms push raw events; each
// frame turns them into phases. A touch changes phase at most once a frame, so a finger that goes
// down and up between two frames reads Began in one frame and Ended in the next.
class Input {
public:
    static constexpr int MOUSE_BUTTON_COUNT = 3;

    void Push(const InputEvent& event);
    void BeginFrame();
    // Drops every touch and button at once (focus lost, app paused): touches end as Canceled.
    void CancelAll();
    // While not accepting (the app is in the background) pushed events are dropped.
    void SetAcceptingEvents(bool accepting) { _accepting = accepting; }
    // None by default; the listener must outlive its use.
    void SetEventListener(PlatformEventListener* listener) { _eventListener = listener; }
    PlatformEventListener* EventListener() const { return _eventListener; }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    // Index 0 is the oldest touch still on the screen.
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
    bool TouchSupported() const { return _touchSupported; }
    void SetTouchSupported(bool supported) { _touchSupported = supported; }
    // When set (the default), finger 0 also drives the primary mouse button.
    bool SimulateMouseWithTouches() const { return _simulateMouse; }
    void SetSimulateMouseWithTouches(bool simulate) { _simulateMouse = simulate; }

    // The back key was pressed since the last frame (as many presses read as one).
    bool BackPressed() const { return _backPressed; }

    glm::vec2 MousePosition() const { return _mousePosition; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    Touch* FindTouch(int fingerId);
    // Applies one event; false when it must wait for the next frame.
    bool ApplyTouch(const InputEvent& event, std::vector<int>& changed);
    bool ApplyMouse(const InputEvent& event, std::vector<int>& changed);

    std::vector<InputEvent> _pending;
    std::vector<Touch> _touches;
    ButtonState _buttons[MOUSE_BUTTON_COUNT];
    glm::vec2 _mousePosition{0.0f};
    bool _backPressed = false;
    bool _touchSupported = false;
    bool _simulateMouse = true;
    bool _accepting = true;
    PlatformEventListener* _eventListener = nullptr;
};

}  // namespace Engine
