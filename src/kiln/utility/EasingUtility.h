#pragma once

namespace Kiln {

// Easing curves over a progress x, normally in [0, 1]; inputs outside are not clamped. All
// arithmetic is single precision, so values match the curves the motions were tuned with.
class EasingUtility {
public:
    EasingUtility() = delete;

    static float EaseInQuad(float x);
    static float EaseOutQuad(float x);
    static float EaseInOutQuad(float x);
    static float EaseInCubic(float x);
    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    // The back curves overshoot: the in-curve dips below 0 first, the out-curve passes 1.
    static float EaseInBack(float x);
    static float EaseOutBack(float x);
    static float EaseInOutBack(float x);
};

}  // namespace Kiln
