#pragma once

#include <string>

#include <glm/glm.hpp>

#include "game/views/SwitchLook.h"

namespace Engine {
class Runtime;
class SceneObject;
class UiButton;
class UiRect;
class UiText;
}  // namespace Engine

// The pieces every view of the in-game canvas is made of, and the colours and the safe area they
// share. Each view's own layout lives beside its builder.
namespace Project::CanvasParts {

inline constexpr glm::vec4 GLASS_TEXT{0.82f, 0.95f, 1.0f, 1.0f};
inline constexpr glm::vec4 GOLD_TEXT{1.0f, 0.86f, 0.42f, 1.0f};
// The dim over the board behind the results and the board select.
inline constexpr glm::vec4 RESULT_DIM{0.01f, 0.04f, 0.09f, 0.4f};
// The plate of the home view's buttons and switches; the pause menu's plates are less clear.
inline constexpr glm::vec4 SWITCH_PLATE{0.16f, 0.36f, 0.52f, SWITCH_PLATE_ON_ALPHA};
inline constexpr glm::vec4 MENU_PLATE{0.16f, 0.36f, 0.52f, 0.85f};

// Every view lays its texts and buttons out in a 9:16 area of SAFE_WIDTH x SAFE_HEIGHT canvas
// units in the middle of the screen, which the canvas fits inside any screen; only the dimmed
// backgrounds reach the edges. Heights are from the area's top.
inline constexpr float SAFE_WIDTH = 1080.0f;
inline constexpr float SAFE_HEIGHT = 1920.0f;
inline constexpr float TEXT_WIDTH = 1000.0f;
// The two switches' centres from the middle: the sound's on the right, the vibration's on the
// left (home puts both on the left, one above the other).
inline constexpr float SWITCH_X = -280.0f;

Engine::UiRect* Rect(Engine::SceneObject* object, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size);
// A rectangle in the safe area centred at (x from the middle, y from the top).
Engine::UiRect* SafeRect(Engine::SceneObject* object, float x, float y, glm::vec2 size);
Engine::SceneObject* FullScreen(Engine::Runtime& runtime, const char* name,
                                Engine::SceneObject* parent);
Engine::SceneObject* SafeArea(Engine::Runtime& runtime, Engine::SceneObject* parent);
Engine::UiText* Text(Engine::SceneObject* object, const std::string& text, float size,
                     glm::vec4 color, bool bold);
// A label in the safe area that lets taps through to the button under it.
Engine::UiText* Caption(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
                        const std::string& text, float y, float size, glm::vec4 color, bool bold);
// The whole screen as one button, dimmed by `dim`.
Engine::UiButton* BackgroundButton(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                   glm::vec4 dim);

// A plate that takes the tap, with a label on it that does not: buttons and switches alike.
struct Plate {
    Engine::UiButton* button = nullptr;
    Engine::UiText* label = nullptr;
};
struct PlateLayout {
    float x = 0.0f;  // the centre, from the middle
    float y = 0.0f;  // the centre, from the top
    glm::vec2 size{};
    float fontSize = 54.0f;
    glm::vec4 plate = MENU_PLATE;
};
Plate PlateButton(Engine::Runtime& runtime, Engine::SceneObject* parent, const std::string& name,
                  const std::string& text, const PlateLayout& layout);

}  // namespace Project::CanvasParts
