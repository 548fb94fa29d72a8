/*
 * Gathers one poll's SDL events into the caller's Actions, while the finger ids, the held mouse
 * finger and three presence flags live on between polls. Translate sorts by event type and passes
 * window events to TranslateWindow; both reach SetPresence, which derives the pause from the flags
 * and lets go of input on a loss. Touches and mouse come out in drawable pixels, so SetScreen must
 * run before the first event and again after a resize.
 */
#include "desktop/sdl/SdlEventTranslator.h"

#include <algorithm>

namespace Desktop {

void SdlEventTranslator::SetScreen(glm::vec2 pixelsPerPoint, glm::ivec2 drawableSize) {
    _pixelsPerPoint = pixelsPerPoint;
    // At least one pixel each way, so a drawable of size zero does not collapse touches to the
    // origin.
    _drawable = glm::max(drawableSize, glm::ivec2(1));
}

// Mouse events come in window points: at a scale of 2, point (100, 50) becomes pixel (200, 100).
glm::vec2 SdlEventTranslator::FromPoints(int x, int y) const {
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * _pixelsPerPoint;
}

// Returns -1 for an unknown finger unless `allocate` is set; a known finger keeps its id either
// way.
int SdlEventTranslator::FingerId(SDL_FingerID finger, bool allocate) {
    if (auto it = _fingers.find(finger); it != _fingers.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    // The lowest id not on the screen, as phones number their fingers.
    int id = 0;
    // With ids 0 and 2 down, the next finger gets 1.
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    _fingers[finger] = id;
    return id;
}

// The pause is reported only when the combined state flips. Losing focus and then being minimised
// pauses once, and a restore alone does not resume, because the focus is still missing.
void SdlEventTranslator::SetPresence(bool& flag, bool value, Actions& out) {
    const bool wasPaused = Paused();
    flag = value;
    // Done even if the app was already paused by another flag.
    if (!value) {
        LetGoOfEverything(out);
    }
    if (Paused() != wasPaused) {
        out.pause = Paused();
    }
}

// Forgetting the held fingers means their later moves and ups find no id and are dropped, as is
// the left button's up.
void SdlEventTranslator::LetGoOfEverything(Actions& out) {
    out.cancelInput = true;
    _mouseFingerDown = false;
    _fingers.clear();
}

void SdlEventTranslator::TranslateWindow(const SDL_WindowEvent& event, Actions& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetPresence(_focused, false, out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPresence(_focused, true, out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPresence(_inSight, false, out);
            break;
        // Out of the minimised state a window comes back restored, or maximised where it was
        // maximised before; an unmapped one comes back shown.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            SetPresence(_inSight, true, out);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            out.resized = true;
            break;
        default:
            break;
    }
}

void SdlEventTranslator::Translate(const SDL_Event& event, Actions& out) {
    using Kind = Engine::InputEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPresence(_foreground, false, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPresence(_foreground, true, out);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindow(event.window, out);
            break;
        case SDL_KEYDOWN:
            // A key held down repeats; only the first press counts.
            if (event.key.repeat == 0) {
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    // Flipped, not set: two presses within one poll cancel out.
                    out.togglePause = !out.togglePause;
                } else if (event.key.keysym.sym == SDLK_F11) {
                    out.toggleFullscreen = !out.toggleFullscreen;
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;  // the mouse pretending to be a finger
            }
            const bool down = event.type == SDL_FINGERDOWN;
            out.pressed = out.pressed || down;
            // Only a down may claim an id; a stray move or up must not invent a finger.
            const int id = FingerId(event.tfinger.fingerId, down);
            if (id < 0) {
                break;  // a finger that went down before we looked
            }
            const glm::vec2 position(event.tfinger.x * static_cast<float>(_drawable.x),
                                     event.tfinger.y * static_cast<float>(_drawable.y));
            const Kind kind = down ? Kind::TouchDown
                                   : (event.type == SDL_FINGERUP ? Kind::TouchUp : Kind::TouchMove);
            out.input.push_back({kind, id, position});
            // Freed only after the up is queued, so the next finger can reuse the id.
            if (event.type == SDL_FINGERUP) {
                _fingers.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break;  // a finger pretending to be the mouse
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Counts buttons that have no mapping below too, so a side button also ends the
            // player's pause.
            out.pressed = out.pressed || down;
            const glm::vec2 position = FromPoints(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT && !_touchDevice) {
                // Also drops an up whose press was already let go when the window lost focus.
                if (down == _mouseFingerDown) {
                    break;  // a second down without an up (focus games): keep one finger
                }
                _mouseFingerDown = down;
                out.input.push_back({down ? Kind::TouchDown : Kind::TouchUp, 0, position});
                break;
            }
            int button = -1;
            switch (event.button.button) {
                case SDL_BUTTON_LEFT:
                    button = 0;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = 1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = 2;
                    break;
                default:
                    break;
            }
            // Other buttons stay at -1 and send no input.
            if (button >= 0) {
                out.input.push_back({down ? Kind::MouseDown : Kind::MouseUp, button, position});
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const glm::vec2 position = FromPoints(event.motion.x, event.motion.y);
            // While the left button acts as a finger, motion is that finger's drag; otherwise it
            // is plain mouse movement.
            if (_mouseFingerDown) {
                out.input.push_back({Kind::TouchMove, 0, position});
            } else {
                out.input.push_back({Kind::MouseMove, 0, position});
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Desktop
