#pragma once

#include <string>

#include "engine/ui/FloatRect.h"
#include "engine/ui/GuiStyle.h"

namespace Engine {

// One immediate-mode label of a frame, for the renderer. A button's label also gets the button's
// frame drawn behind it.
struct GuiLabel {
    FloatRect rect;  // screen pixels, top-left origin
    std::string text;
    GuiStyle style;
    bool isButton = false;
    bool pressed = false;  // a button the pointer is held on
};

}  // namespace Engine
