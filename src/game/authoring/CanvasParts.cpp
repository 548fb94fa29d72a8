/*
 * Builds canvas objects in layers: the small helpers create an object or put one component on it,
 * and the larger ones combine them into captions, full-screen buttons and labelled plates. New
 * objects go under the parent passed in, and the returned pointers let a view adjust or wire what
 * was built. Nothing is kept here between calls. Positions given to SafeRect, Caption and
 * PlateButton count from the parent's top middle, so they fit the shared layout only under an
 * object the size of SafeArea.
 */
#include "game/authoring/CanvasParts.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace Project::CanvasParts {

// Adds a new UiRect on each call, so pass an object that has none yet; one from FullScreen or
// SafeArea already carries its own.
Engine::UiRect* Rect(Engine::SceneObject* object, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
    auto* rect = object->AddComponent<Engine::UiRect>();
    rect->SetAnchor(anchor);
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Engine::UiRect* SafeRect(Engine::SceneObject* object, float x, float y, glm::vec2 size) {
    // The anchor is the middle of the parent's top edge and y grows downward. In the safe area, x
    // = -280 lies 540 - 280 = 260 units from the left edge.
    return Rect(object, {0.5f, 0.0f}, {x, y}, size);
}

Engine::SceneObject* FullScreen(Engine::Runtime& runtime, const char* name,
                                Engine::SceneObject* parent) {
    Engine::SceneObject* object = runtime.CreateObject(name, parent);
    object->AddComponent<Engine::UiRect>()->Stretch();
    return object;
}

Engine::SceneObject* SafeArea(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* object = runtime.CreateObject("SafeArea", parent);
    Rect(object, {0.5f, 0.5f}, {0.0f, 0.0f}, {SAFE_WIDTH, SAFE_HEIGHT});
    return object;
}

Engine::UiText* Text(Engine::SceneObject* object, const std::string& text, float size,
                     glm::vec4 color, bool bold) {
    auto* label = object->AddComponent<Engine::UiText>();
    label->text = text;
    label->fontSize = size;
    label->alignment = Engine::TextAlignment::MiddleCenter;
    label->color = color;
    label->bold = bold;
    return label;
}

Engine::UiText* Caption(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
                        const std::string& text, float y, float size, glm::vec4 color, bool bold) {
    Engine::SceneObject* object = runtime.CreateObject(name, parent);
    // The box is 1.6 times the font size high, leaving room above and below the glyphs: size 50
    // gets 80 units.
    SafeRect(object, 0.0f, y, {TEXT_WIDTH, size * 1.6f});
    Engine::UiText* label = Text(object, text, size, color, bold);
    label->raycastTarget = false;
    return label;
}

Engine::UiButton* BackgroundButton(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                   glm::vec4 dim) {
    Engine::SceneObject* object = FullScreen(runtime, "Background", parent);
    object->AddComponent<Engine::UiImage>()->color = dim;
    auto* button = object->AddComponent<Engine::UiButton>();
    // The image's colour is the dim itself, so the button must not tint it.
    button->tint = false;
    return button;
}

Plate PlateButton(Engine::Runtime& runtime, Engine::SceneObject* parent, const std::string& name,
                  const std::string& text, const PlateLayout& layout) {
    Engine::SceneObject* object = runtime.CreateObject(name, parent);
    SafeRect(object, layout.x, layout.y, layout.size);
    object->AddComponent<Engine::UiImage>()->color = layout.plate;
    auto* button = object->AddComponent<Engine::UiButton>();
    // The label stretches over the plate, its parent, so it follows layout.size and its centred
    // text stays in the plate's middle.
    Engine::SceneObject* labelObject = FullScreen(runtime, "Label", object);
    Engine::UiText* label = Text(labelObject, text, layout.fontSize, GLASS_TEXT, false);
    label->raycastTarget = false;
    return {button, label};
}

}  // namespace Project::CanvasParts
