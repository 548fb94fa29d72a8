#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/ui/FloatRect.h"

namespace Engine {

// The root of a screen-space overlay UI, laid out for a reference resolution and scaled to the
// real screen ("scale with screen size").
//
// Coordinates: canvas units are screen pixels divided by ScaleFactor(). The origin is the
// TOP-LEFT corner of the screen and y points DOWN, exactly as for screen positions, so a point
// in canvas units times ScaleFactor() is the pixel, with no flip.
//
// Everything below the canvas's object belongs to it, up to the next object that has a Canvas of
// its own (that subtree is a separate canvas with its own sorting order). Canvases draw in
// ascending sortingOrder; equal orders draw in scene order (loaded scenes in load order, then the
// persistent scene), so the later one is on top.
class Canvas : public Component {
public:
    static constexpr float DEFAULT_REFERENCE_WIDTH = 1080.0f;
    static constexpr float DEFAULT_REFERENCE_HEIGHT = 1920.0f;

    // The resolution the layout was designed for, in canvas units. Non-positive values fall back
    // to the default (with a warning).
    glm::vec2 referenceResolution{DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT};
    // 0 keeps the reference width across the screen, 1 the reference height; values between
    // blend the two scales logarithmically, so 0.5 of a screen twice as wide and equally high
    // scales by sqrt(2). Clamped to [0, 1].
    float matchWidthOrHeight = 0.0f;
    // Scales so that the whole reference fits inside the screen (the smaller of the two scales),
    // whatever the screen's shape; matchWidthOrHeight is then ignored. The reference's area sits
    // in the middle of a wider or taller screen, so a layout kept inside it is always on screen.
    bool fitInside = false;
    int sortingOrder = 0;

    // Pixels per canvas unit for the runtime's current screen.
    float ScaleFactor() const;
    // The same for any screen: 1 when the screen has no area (a minimised window).
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution,
                                float matchWidthOrHeight);
    // The whole screen in canvas units.
    glm::vec2 Size() const;
    FloatRect Rect() const { return {0.0f, 0.0f, Size().x, Size().y}; }
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const { return screenPoint / ScaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * ScaleFactor(); }

private:
    glm::vec2 UsableReference() const;
    float UsableMatch() const;

    mutable bool _warnedReference = false;
    mutable bool _warnedMatch = false;
};

}  // namespace Engine
