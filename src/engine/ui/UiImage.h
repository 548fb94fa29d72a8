#pragma once

#include <memory>

#include "engine/ui/UiGraphic.h"

namespace Engine {

class Sprite;

// How much of an image shows when it is filled (reload and cooldown indicators).
enum class UiFillMethod {
    None,        // the whole image; fillAmount is ignored
    Horizontal,  // grows from the left edge
    Vertical,    // grows from the bottom edge
    Radial,      // a pie sweeping from 12 o'clock, clockwise unless fillClockwise is false
};

// A sprite (or, without one, a plain rectangle) tinted by `color`.
class UiImage : public UiGraphic {
public:
    std::shared_ptr<const Sprite> sprite;
    // Keeps the sprite's proportions, centred in the rectangle, instead of stretching it.
    bool preserveAspect = false;
    UiFillMethod fillMethod = UiFillMethod::None;
    float fillAmount = 1.0f;  // 0..1, clamped
    bool fillClockwise = true;

    // The rectangle the sprite occupies inside `rect` once its aspect is kept.
    FloatRect FitRect(const FloatRect& rect) const;

    void AppendDrawItems(UiDrawList& list, const FloatRect& screenRect,
                         float scaleFactor) const override;
};

}  // namespace Engine
