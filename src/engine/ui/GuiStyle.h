#pragma once

#include <glm/glm.hpp>

#include "engine/ui/TextAlignment.h"

namespace Engine {

// How an immediate-mode label looks. Sizes are screen pixels, since Gui rectangles are too.
struct GuiStyle {
    float fontSize = 32.0f;
    glm::vec4 color{1.0f};  // rgba, 0..1
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
};

}  // namespace Engine
