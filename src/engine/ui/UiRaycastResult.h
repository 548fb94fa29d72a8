#pragma once

namespace Engine {

class SceneObject;
class UiGraphic;

// One graphic under a screen point.
struct UiRaycastResult {
    UiGraphic* graphic = nullptr;
    SceneObject* object = nullptr;
    int sortingOrder = 0;  // of the graphic's canvas
    int depth = 0;         // the graphic's index in this frame's draw order, 0 = drawn first
};

}  // namespace Engine
