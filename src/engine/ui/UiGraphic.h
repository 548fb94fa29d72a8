#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/ui/FloatRect.h"

namespace Engine {

class UiRect;
struct UiDrawList;

// Base of the UI elements that draw: a colour and whether the event system's ray cast hits it.
// A bare UiGraphic draws nothing, which makes an invisible hit area.
class UiGraphic : public Component {
public:
    glm::vec4 color{1.0f};  // rgba, 0..1
    // False lets touches pass through to whatever lies below (labels over buttons, decorations).
    bool raycastTarget = true;

    // The UiRect of this object; null when it just fills its parent's rectangle.
    UiRect* GetUiRect() const;

    // The colour multiplier of the element's state (buttons tint their graphic when pressed or
    // disabled); white leaves `color` as it is.
    glm::vec4 Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }
    glm::vec4 DrawColor() const { return color * _tint; }

    // Adds what this graphic draws, given its rectangle in screen pixels and the canvas's scale
    // (pixels per canvas unit).
    virtual void AppendDrawItems(UiDrawList& list, const FloatRect& screenRect,
                                 float scaleFactor) const;

private:
    glm::vec4 _tint{1.0f};
};

}  // namespace Engine
