#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/ui/FloatRect.h"

namespace Engine {

class Canvas;
class SceneObject;

// The rectangle of a UI element, laid out inside its parent rectangle: that of the nearest UiRect
// up the hierarchy, or the canvas itself. An object without a UiRect simply passes its parent's
// rectangle on (it is a plain container, and a graphic on it fills that rectangle). The
// transform's position, rotation and scale play no part in UI layout.
//
// All values are in canvas units with y downward (see Canvas):
//   anchorMin / anchorMax  corners of the anchor box as fractions of the parent, (0,0) = its
//                          top-left corner, (1,1) = its bottom-right. Equal anchors pin a point;
//                          different anchors stretch with the parent.
//   pivot                  the point of this rectangle that anchoredPosition places, as fractions
//                          of its own size, (0,0) = top-left.
//   anchoredPosition       offset of the pivot from the anchor box's point at the same fractions
//                          (+y moves the element DOWN).
//   sizeDelta              size minus the anchor box's size (the plain size for pinned anchors).
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Pins both anchors to one point of the parent.
    void SetAnchor(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Fills the parent, inset by nothing.
    void Stretch();

    // This rectangle placed in a parent rectangle (ignores the hierarchy; for layout walks).
    FloatRect LayoutIn(const FloatRect& parent) const;
    // The pivot's position within the rectangle of LayoutIn(parent).
    glm::vec2 PivotIn(const FloatRect& rect) const { return rect.Min() + pivot * rect.Size(); }

    // The canvas this element belongs to: the nearest Canvas on its object or above.
    Canvas* GetCanvas() const;
    FloatRect RectInCanvas() const;
    FloatRect ScreenRect() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // `screenPoint` relative to the rectangle's pivot, in canvas units (y down). Setting it as
    // the anchoredPosition of a child whose anchors sit at this rectangle's pivot puts the child
    // under the point. None when the rectangle is on no canvas.
    static std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const UiRect& rect,
                                                                       glm::vec2 screenPoint);

    // The rectangle that `object` gives its children, in units of its canvas (the screen at
    // scale 1 when the object is on no canvas).
    static FloatRect RectOfObject(const SceneObject& object);

protected:
    void OnAttach() override;
};

}  // namespace Engine
