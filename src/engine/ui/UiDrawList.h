#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/FloatRect.h"
#include "engine/ui/TextAlignment.h"

namespace Engine {

class Runtime;
class Sprite;

// A textured or plain quad in screen pixels. Horizontal and vertical fills are already cut into
// screenRect and uvRect; only a radial fill is left for the renderer.
struct UiQuad {
    FloatRect screenRect;
    glm::vec4 color{1.0f};
    std::shared_ptr<const Sprite> sprite;      // null, or a sprite without pixels: a plain colour
    FloatRect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the sprite's image, top-left origin
    // Below 1: show only this fraction of a full turn, starting at 12 o'clock.
    float radialFill = 1.0f;
    bool radialClockwise = true;
};

// A text to rasterise into screenRect; fontSize is in pixels.
struct UiTextRun {
    FloatRect screenRect;
    std::string text;
    float fontSize = 0.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
};

using UiDrawItem = std::variant<UiQuad, UiTextRun>;

// One frame of canvas UI in the order it must be drawn: canvases by ascending sorting order,
// inside a canvas depth-first over the hierarchy (a parent before its children, siblings in
// order).
struct UiDrawList {
    std::vector<UiDrawItem> items;

    void Add(UiDrawItem item) { items.push_back(std::move(item)); }
    bool Empty() const { return items.empty(); }
};

// Gathers every active, enabled graphic of every active, enabled canvas in every loaded scene and
// the persistent scene. The renderer calls it once a frame, after OnGUI.
UiDrawList CollectUiDrawList(Runtime& runtime);

}  // namespace Engine
