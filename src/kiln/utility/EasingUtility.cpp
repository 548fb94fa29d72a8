/*
 * Maps progress to eased progress with closed-form polynomials, each in-out curve joining two
 * halves at x = 0.5.
 */
#include "kiln/utility/EasingUtility.h"

#include <cmath>

namespace Kiln {

namespace {
constexpr float C1 = 1.70158f;
constexpr float C2 = 2.5949094f;  // C1 * 1.525
// One more than C1, so EaseInBack(1) = C3 - C1 = 1 and the curve still ends on its target.
constexpr float C3 = 2.70158f;    // C1 + 1
constexpr float C2_PLUS_1 = 3.5949094f;
constexpr float C2_PLUS_1_TWICE = 7.189819f;

float Cube(float value) {
    return std::pow(value, 3.0f);
}
}  // namespace

float EasingUtility::EaseInQuad(float x) {
    return x * x;
}

float EasingUtility::EaseOutQuad(float x) {
    return 1.0f - (1.0f - x) * (1.0f - x);
}

float EasingUtility::EaseInOutQuad(float x) {
    if (x < 0.5f) {
        return 2.0f * x * x;
    }
    const float t = 2.0f - 2.0f * x;
    return 1.0f - t * t / 2.0f;
}

float EasingUtility::EaseInCubic(float x) {
    return x * x * x;
}

float EasingUtility::EaseOutCubic(float x) {
    return 1.0f - Cube(1.0f - x);
}

float EasingUtility::EaseInOutCubic(float x) {
    if (x < 0.5f) {
        return 4.0f * x * x * x;
    }
    return 1.0f - Cube(2.0f - 2.0f * x) / 2.0f;
}

float EasingUtility::EaseInBack(float x) {
    return C3 * x * x * x - C1 * x * x;
}

float EasingUtility::EaseOutBack(float x) {
    // t runs from -1 to 0, so x = 0 gives 1 - C3 + C1 = 0.
    const float t = x - 1.0f;
    return 1.0f + C3 * Cube(t) + C1 * t * t;
}

float EasingUtility::EaseInOutBack(float x) {
    if (x < 0.5f) {
        const float t = 2.0f * x;
        return t * t * (C2_PLUS_1_TWICE * x - C2) / 2.0f;
    }
    // Both branches give 0.5 at x = 0.5: here t = -1, so (-C2_PLUS_1 + C2 + 2) / 2 = 0.5.
    const float t = 2.0f * x - 2.0f;
    return (t * t * (C2_PLUS_1 * t + C2) + 2.0f) / 2.0f;
}

}  // namespace Kiln
