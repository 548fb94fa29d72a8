#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/FloatRect.h"

namespace Engine {

class Canvas;
class Runtime;
class UiGraphic;

// A graphic as this frame draws it.
struct UiElement {
    UiGraphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    FloatRect canvasRect;
    FloatRect screenRect;
    float scaleFactor = 1.0f;
    int depth = 0;  // position in the frame's draw order over all canvases, 0 = drawn first
};

// The walk that drawing and ray casting share, so what is hit is exactly what is seen.
class UiHierarchy {
public:
    // Every enabled canvas on an active object, in draw order: ascending sorting order, ties in
    // scene order (loaded scenes in load order, then the persistent scene; depth-first inside
    // each scene).
    static std::vector<Canvas*> Canvases(Runtime& runtime);
    // Every enabled graphic on an active object of those canvases, in draw order: canvas by
    // canvas, inside each depth-first with parents before children and siblings in order (and a
    // graphic's components in the order they were added).
    static std::vector<UiElement> Elements(Runtime& runtime);
};

}  // namespace Engine
