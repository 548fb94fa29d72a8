#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"

namespace Desktop {

// Turns SDL's window and input events into what the engine understands: touches, mouse buttons,
// the app's pause and the request to quit, and the desktop's own keys (Esc is the back key,
// F11 goes fullscreen).
//
// The app runs while its window is in sight and has the focus, as a phone's app runs only in the
// foreground: minimising or hiding the window pauses it, and so does losing the focus; it resumes
// once the window is back in sight and focused again.
//
// One source only: SDL copies touches into mouse events and the mouse into touches; both copies
// are dropped here. A real touch device feeds touches; without one, the left mouse button is
// finger 0 (the other buttons stay mouse buttons).
class SdlEventTranslator {
public:
    struct Actions {
        std::vector<Engine::InputEvent> input;
        std::optional<bool> pause;  // set when the pause changed: whether the app is paused now
        bool cancelInput = false;   // focus went: every touch and button is let go
        bool quit = false;
        bool resized = false;
        bool togglePause = false;       // Esc: the player's back key (pause menu)
        bool toggleFullscreen = false;  // F11
        bool pressed = false;           // a finger or a mouse button went down
    };

    // Window points to drawable pixels (2 on a high-DPI screen), and the drawable size for
    // touches, which SDL gives as fractions of the window.
    void SetScreen(glm::vec2 pixelsPerPoint, glm::ivec2 drawableSize);
    // With a real touch device the mouse no longer acts as a finger.
    void SetTouchDevicePresent(bool present) { _touchDevice = present; }
    bool TouchDevicePresent() const { return _touchDevice; }

    void Translate(const SDL_Event& event, Actions& out);

private:
    void TranslateWindow(const SDL_WindowEvent& event, Actions& out);
    // Records a change of sight or focus; a change of the pause goes into `out`.
    void SetPresence(bool& flag, bool value, Actions& out);
    bool Paused() const { return !(_inSight && _focused && _foreground); }
    void LetGoOfEverything(Actions& out);
    int FingerId(SDL_FingerID finger, bool allocate);
    glm::vec2 FromPoints(int x, int y) const;

    glm::vec2 _pixelsPerPoint{1.0f};
    glm::ivec2 _drawable{1, 1};
    bool _touchDevice = false;
    bool _mouseFingerDown = false;
    // A window starts shown and focused; the window manager says when either goes.
    bool _inSight = true;
    bool _focused = true;
    bool _foreground = true;               // the app's own state on systems that have one (phones)
    std::map<SDL_FingerID, int> _fingers;  // SDL's finger ids to small engine ids
};

}  // namespace Desktop
