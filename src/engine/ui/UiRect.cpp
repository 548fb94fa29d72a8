/*
 * Computes where UI elements lie by walking up the hierarchy on demand; nothing is cached, so
 * changed anchors or parents count at the next query. RectOfObject recurses to the nearest canvas,
 * or to the screen if there is none, and applies LayoutIn on the way back down. The screen queries
 * then convert between canvas units and screen units through the canvas.
 */
#include "engine/ui/UiRect.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void UiRect::OnAttach() {
    if (Object().GetComponents<UiRect>().size() > 1) {
        LogWarning("'{}' has more than one UiRect; only the first lays it out", Object().Name());
    }
}

// The pivot can stay as it is: with zero offset and zero sizeDelta it cancels out of LayoutIn.
void UiRect::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

// Two cases for an 800x600 parent at the origin and a centred pivot. Anchors both at 0.5 with
// sizeDelta 100 give a 100x100 rectangle at (350, 250). Anchors 0 and 1 with sizeDelta -20 give
// 780x580 at (10, 10), an inset of 10 on each side.
FloatRect UiRect::LayoutIn(const FloatRect& parent) const {
    const glm::vec2 boxMin = parent.Min() + anchorMin * parent.Size();
    const glm::vec2 boxMax = parent.Min() + anchorMax * parent.Size();
    const glm::vec2 size = boxMax - boxMin + sizeDelta;
    const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Canvas* UiRect::GetCanvas() const {
    // The search starts at the element's own object, so a canvas there wins over those above.
    for (const SceneObject* o = &Object(); o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

FloatRect UiRect::RectOfObject(const SceneObject& object) {
    // A canvas's own object is the whole canvas, whatever UiRect it carries.
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        return canvas->Rect();
    }
    FloatRect parent;
    // The recursion ends at a canvas or at an object without a parent, where the screen size
    // serves as the outer rectangle.
    if (const SceneObject* up = object.Parent()) {
        parent = RectOfObject(*up);
    } else {
        const glm::vec2 screen(object.GetRuntime().ScreenSize());
        parent = {0.0f, 0.0f, screen.x, screen.y};
    }
    const auto* rect = object.GetComponent<UiRect>();
    return rect != nullptr ? rect->LayoutIn(parent) : parent;
}

FloatRect UiRect::RectInCanvas() const {
    // The first UiRect of an object is the one that counts, which need not be this one.
    return RectOfObject(Object());
}

FloatRect UiRect::ScreenRect() const {
    const Canvas* canvas = GetCanvas();
    return RectInCanvas().Scaled(canvas != nullptr ? canvas->ScaleFactor() : 1.0f);
}

bool UiRect::ContainsScreenPoint(glm::vec2 screenPoint) const {
    return ScreenRect().Contains(screenPoint);
}

std::optional<glm::vec2> UiRect::ScreenPointToLocalPointInRectangle(const UiRect& rect,
                                                                    glm::vec2 screenPoint) {
    // The point is brought into canvas units before the pivot is subtracted, since the layout is
    // in those units too.
    const Canvas* canvas = rect.GetCanvas();
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const FloatRect inCanvas = rect.RectInCanvas();
    return canvas->ScreenToCanvas(screenPoint) - rect.PivotIn(inCanvas);
}

}  // namespace Engine
