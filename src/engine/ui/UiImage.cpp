/*
 * Turns one image into at most one quad in the frame's draw list. The target rectangle is first
 * narrowed to the sprite's proportions if asked, then colour and sprite are set, and last the fill
 * amount trims the quad or marks it as a pie. The fill therefore works on the fitted rectangle,
 * not on the whole element.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

// Takes the smaller of the two axis scales so that neither side overflows. A 50x50 sprite in a
// 200x100 rectangle at the origin gets scale min(4, 2) = 2, so it becomes 100x100 at (50, 0).
// Empty rectangles and empty sprites return early, which also keeps the divisions away from zero.
FloatRect UiImage::FitRect(const FloatRect& rect) const {
    if (!preserveAspect || sprite == nullptr || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    const glm::vec2 size(sprite->Size());
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return rect;
    }
    const float scale = std::min(rect.width / size.x, rect.height / size.y);
    const glm::vec2 fitted = size * scale;
    const glm::vec2 min = rect.Center() - fitted * 0.5f;
    return {min.x, min.y, fitted.x, fitted.y};
}

void UiImage::AppendDrawItems(UiDrawList& list, const FloatRect& screenRect, float) const {
    UiQuad quad;
    quad.screenRect = FitRect(screenRect);
    quad.color = DrawColor();
    // A sprite without pixels is left off the quad, which then draws as a plain tinted rectangle.
    if (sprite != nullptr && sprite->HasPixels()) {
        quad.sprite = sprite;
        quad.uvRect = sprite->UvRect();
    }
    if (fillMethod != UiFillMethod::None) {
        // std::clamp would let NaN through, so any amount that is not finite counts as 0 and draws
        // nothing.
        const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
        if (amount <= 0.0f) {
            return;
        }
        FloatRect& r = quad.screenRect;
        FloatRect& uv = quad.uvRect;
        switch (fillMethod) {
            case UiFillMethod::Horizontal:
                // Rectangle and texture area shrink by the same fraction, so the sprite is cropped
                // rather than squeezed.
                r.width *= amount;
                uv.width *= amount;
                break;
            case UiFillMethod::Vertical:
                // Cut from the top so the bar rises from its bottom edge.
                r.y += r.height * (1.0f - amount);
                r.height *= amount;
                uv.y += uv.height * (1.0f - amount);
                uv.height *= amount;
                break;
            case UiFillMethod::Radial:
                // A pie keeps the full rectangle and texture area; the list receives the fraction
                // and direction instead.
                quad.radialFill = amount;
                quad.radialClockwise = fillClockwise;
                break;
            case UiFillMethod::None:
                break;
        }
    }
    list.Add(std::move(quad));
}

}  // namespace Engine
