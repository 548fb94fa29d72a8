/*
 * Checks the easing curves as plain functions of one float: their end points, values in between,
 * and how far the back curves swing past 0 and 1. The curves are held as function pointers, so one
 * loop can run over many of them while the trace names the one that failed.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kiln/utility/EasingUtility.h"

using Kiln::EasingUtility;

namespace {

using Curve = float (*)(float);

struct NamedCurve {
    const char* name;
    Curve curve;
};

// The end point test covers just the curves listed here, so a new curve has to be added by hand.
const NamedCurve CURVES[] = {
    {"EaseInQuad", &EasingUtility::EaseInQuad},
    {"EaseOutQuad", &EasingUtility::EaseOutQuad},
    {"EaseInOutQuad", &EasingUtility::EaseInOutQuad},
    {"EaseInCubic", &EasingUtility::EaseInCubic},
    {"EaseOutCubic", &EasingUtility::EaseOutCubic},
    {"EaseInOutCubic", &EasingUtility::EaseInOutCubic},
    {"EaseInBack", &EasingUtility::EaseInBack},
    {"EaseOutBack", &EasingUtility::EaseOutBack},
    {"EaseInOutBack", &EasingUtility::EaseInOutBack},
};

}  // namespace

TEST(KilnEasingUtility, EveryCurveRunsFromZeroToOne) {
    for (const NamedCurve& c : CURVES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f);
    }
}

TEST(KilnEasingUtility, ValuesAlongTheWay) {
    struct Case {
        const char* name;
        Curve curve;
        float x;
        double expected;  // worked out by hand from the curve's formula
    };
    // Examples: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InOutCubic at 0.75 is 1 - 0.5 *
    // 0.5 * 0.5 / 2 = 0.9375. The two back values mirror each other: OutBack at 0.58 is 1 minus
    // InBack at 0.42, so 1 + 0.1000041.
    const Case cases[] = {
        {"InQuad 0.25", &EasingUtility::EaseInQuad, 0.25f, 0.0625},
        {"OutQuad 0.25", &EasingUtility::EaseOutQuad, 0.25f, 0.4375},
        {"InOutQuad 0.25", &EasingUtility::EaseInOutQuad, 0.25f, 0.125},
        {"InOutQuad 0.5", &EasingUtility::EaseInOutQuad, 0.5f, 0.5},
        {"InOutQuad 0.75", &EasingUtility::EaseInOutQuad, 0.75f, 0.875},
        {"InCubic 0.5", &EasingUtility::EaseInCubic, 0.5f, 0.125},
        {"OutCubic 0.5", &EasingUtility::EaseOutCubic, 0.5f, 0.875},
        {"InOutCubic 0.25", &EasingUtility::EaseInOutCubic, 0.25f, 0.0625},
        {"InOutCubic 0.5", &EasingUtility::EaseInOutCubic, 0.5f, 0.5},
        {"InOutCubic 0.75", &EasingUtility::EaseInOutCubic, 0.75f, 0.9375},
        {"InBack dips below 0", &EasingUtility::EaseInBack, 0.42f, -0.1000041},
        {"OutBack overshoots 1", &EasingUtility::EaseOutBack, 0.58f, 1.1000041},
        {"InOutBack 0.25", &EasingUtility::EaseInOutBack, 0.25f, -0.0996818},
        {"InOutBack 0.5", &EasingUtility::EaseInOutBack, 0.5f, 0.5},
        {"InOutBack 0.75", &EasingUtility::EaseInOutBack, 0.75f, 1.0996818},
        {"not clamped above", &EasingUtility::EaseInQuad, 2.0f, 4.0},
        {"not clamped below", &EasingUtility::EaseOutQuad, -1.0f, -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The curves calculate in float while the expected values are doubles, so the tolerance
        // leaves room for float rounding.
        EXPECT_NEAR(c.curve(c.x), c.expected, 2e-6);
    }
}

TEST(KilnEasingUtility, BackCurvesPeakNearTheirKnownExtremes) {
    float inMin = 1.0f;
    float outMax = 0.0f;
    // The 1001 samples include both ends. Close to a smooth extreme the curve is almost flat, so a
    // sample that misses the exact spot by under 0.001 still lands well within the tolerance.
    for (int i = 0; i <= 1000; ++i) {
        const float x = static_cast<float>(i) / 1000.0f;
        inMin = std::min(inMin, EasingUtility::EaseInBack(x));
        outMax = std::max(outMax, EasingUtility::EaseOutBack(x));
    }
    EXPECT_NEAR(inMin, -0.1f, 1e-3f);
    EXPECT_NEAR(outMax, 1.1f, 1e-3f);
}
