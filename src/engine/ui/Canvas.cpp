/*
 * Works out how many pixels one canvas unit covers, and from that the canvas size. ScaleFactor
 * asks the runtime for the screen size on each call and stores no result, so a resize needs no
 * notification. It uses either the fit-inside minimum or the blend in ScaleFactorFor, with
 * settings that UsableReference and UsableMatch have made valid.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Engine {

namespace {
bool IsUsableReference(glm::vec2 reference) {
    return std::isfinite(reference.x) && std::isfinite(reference.y) && reference.x > 0.0f &&
           reference.y > 0.0f;
}
}  // namespace

float Canvas::ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution,
                             float matchWidthOrHeight) {
    // The negated test also catches NaN, which fails each comparison.
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        return 1.0f;
    }
    if (!IsUsableReference(referenceResolution)) {
        referenceResolution = {DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT};
    }
    // std::clamp would let NaN through, so non-finite values are replaced by 0 first.
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.0f;
    // Blending in log space keeps the scale symmetric: a screen twice as wide and half as high
    // scales by 1 at 0.5, where a linear blend would give 1.25.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // For 2160x1920 against 1080x1920 the logs are 1 and 0; a match of 0.25 gives 0.75, and 2^0.75
    // is about 1.68.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::UsableReference() const {
    if (IsUsableReference(referenceResolution)) {
        return referenceResolution;
    }
    // Limits the warning to one per canvas, as this runs on each scale query. The flag is not
    // reset, so a later bad value stays silent.
    if (!_warnedReference) {
        _warnedReference = true;
        LogWarning("Canvas '{}': reference resolution {}x{} is not positive; using {}x{}",
                   Object().Name(), referenceResolution.x, referenceResolution.y,
                   DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT);
    }
    return {DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT};
}

float Canvas::UsableMatch() const {
    if (matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f) {
        return matchWidthOrHeight;
    }
    if (!_warnedMatch) {
        _warnedMatch = true;
        LogWarning("Canvas '{}': match width or height {} is outside 0..1; clamped",
                   Object().Name(), matchWidthOrHeight);
    }
    return std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
}

float Canvas::ScaleFactor() const {
    if (fitInside) {
        const glm::vec2 screen(GetRuntime().ScreenSize());
        if (!(screen.x > 0.0f && screen.y > 0.0f)) {
            return 1.0f;
        }
        const glm::vec2 reference = UsableReference();
        // A 1080x1920 reference on a 1920x1080 screen gives about 1.78 and 0.5625; at 0.5625 it is
        // 607.5 by 1080 pixels and fits.
        return std::min(screen.x / reference.x, screen.y / reference.y);
    }
    return ScaleFactorFor(glm::vec2(GetRuntime().ScreenSize()), UsableReference(), UsableMatch());
}

glm::vec2 Canvas::Size() const {
    const glm::vec2 screen(GetRuntime().ScreenSize());
    return glm::max(screen, glm::vec2(0.0f)) / ScaleFactor();
}

}  // namespace Engine
