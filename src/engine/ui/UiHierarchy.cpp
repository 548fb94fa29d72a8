/*
 * Flattens the scene trees into one list of UI graphics with their rectangles resolved. Canvases
 * gathers the enabled canvases and sorts them, then Elements runs one ElementWalk per canvas. The
 * walks append to the same vector, so depth numbers continue from one canvas into the next.
 */
#include "engine/ui/UiHierarchy.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/StableSort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace Engine {

namespace {

void FindCanvases(const SceneObject& object, std::vector<Canvas*>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // The search goes on below a canvas, enabled or not, so nested canvases are found as entries
    // of their own.
    if (auto* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->Enabled()) {
        out.push_back(canvas);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        FindCanvases(*object.Child(i), out);
    }
}

void FindCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        FindCanvases(*scene.Root(i), out);
    }
}

struct ElementWalk {
    Canvas& canvas;
    float scale;
    std::vector<UiElement>& out;

    void Visit(const SceneObject& object, const FloatRect& parentRect, bool isCanvasRoot) {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        FloatRect rect = parentRect;
        // The canvas's own object keeps the full canvas rectangle, even if it has a UiRect. It
        // must also skip the nested-canvas test, which would end the walk at once.
        if (!isCanvasRoot) {
            // Enabled() is not asked here, so a disabled nested canvas hides its graphics instead
            // of handing them to the outer canvas.
            if (object.GetComponent<Canvas>() != nullptr) {
                return;  // a nested canvas draws on its own, in its own sorting order
            }
            if (const auto* uiRect = object.GetComponent<UiRect>()) {
                rect = uiRect->LayoutIn(parentRect);
            }
        }
        for (UiGraphic* graphic : object.GetComponents<UiGraphic>()) {
            if (graphic->Enabled()) {
                // The size before the push is the new element's index: with three elements stored,
                // the next gets depth 3.
                out.push_back({graphic, &canvas, rect, rect.Scaled(scale), scale,
                               static_cast<int>(out.size())});
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            Visit(*object.Child(i), rect, false);
        }
    }
};

}  // namespace

std::vector<Canvas*> UiHierarchy::Canvases(Runtime& runtime) {
    std::vector<Canvas*> canvases;
    SceneSystem& scenes = runtime.GetScenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        FindCanvases(*scenes.LoadedAt(i), canvases);
    }
    FindCanvases(scenes.PersistentScene(), canvases);
    // Stability keeps scene order for ties: A, B, C with orders 1, 0, 1 become B, A, C.
    StableSort(canvases,
               [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

std::vector<UiElement> UiHierarchy::Elements(Runtime& runtime) {
    std::vector<UiElement> elements;
    for (Canvas* canvas : Canvases(runtime)) {
        ElementWalk walk{*canvas, canvas->ScaleFactor(), elements};
        walk.Visit(canvas->Object(), canvas->Rect(), true);
    }
    return elements;
}

}  // namespace Engine
