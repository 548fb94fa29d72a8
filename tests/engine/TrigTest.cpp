/*
 * Measures the engine's trigonometric functions against the C library's. Sweep feeds inputs to
 * Compare, which turns each pair of results into a distance in ulps and gathers the largest one,
 * and how many differ, in a Worst that the tests then judge. Special values, huge arguments and
 * the hash of the lookup table have tests of their own, because a bound in ulps would miss the
 * sign of a zero and an ordinary range would not strain the reduction.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/Trig.h"

namespace M = Engine::Math;

namespace {

// Distance in units in the last place, counting through zero (both zeros are one value).
std::int64_t UlpDistance(float a, float b) {
    // Floats of one sign are ordered like their bit patterns. For negative ones the sign bit is
    // masked off and the result negated, so -0.0f maps to 0 like 0.0f, and the smallest values on
    // either side of zero are 2 apart. The 64-bit type keeps the difference from overflowing.
    auto ordered = [](float value) -> std::int64_t {
        const std::int32_t bits = std::bit_cast<std::int32_t>(value);
        return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : bits;
    };
    return std::llabs(ordered(a) - ordered(b));
}

struct Worst {
    std::int64_t ulps = 0;
    // The input that gave the largest distance, for the failure message.
    float at = 0.0f;
    long long differing = 0;
    long long compared = 0;
};

template <class Ours, class Theirs>
void Compare(Worst& worst, float x, Ours ours, Theirs theirs) {
    const float a = ours(x);
    const float b = theirs(x);
    // NaN must be met with NaN and is not counted as compared. If ours alone is NaN, its bit
    // pattern lies beyond infinity's, so the distance comes out huge and the test fails.
    if (std::isnan(b)) {
        EXPECT_TRUE(std::isnan(a)) << x;
        return;
    }
    const std::int64_t ulps = UlpDistance(a, b);
    ++worst.compared;
    worst.differing += ulps != 0 ? 1 : 0;
    if (ulps > worst.ulps) {
        worst.ulps = ulps;
        worst.at = x;
    }
}

// Every `stride`th float bit pattern, and a dense walk over the angles the game uses.
template <class Ours, class Theirs>
Worst Sweep(Ours ours, Theirs theirs, float denseLow, float denseHigh) {
    Worst worst;
    // The stride is odd, so the low bits vary from one sample to the next, as they would not with
    // a power of two. It gives 65552 patterns, including infinities and NaNs. The counter has 64
    // bits because a 32-bit one would wrap around and never pass the limit.
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffULL; pattern += 65521) {
        Compare(worst, std::bit_cast<float>(static_cast<std::uint32_t>(pattern)), ours, theirs);
    }
    const int steps = 200000;
    // Both ends are included, 200001 points in all. For the sine's range of -100 to 100 they are
    // 0.001 apart.
    for (int i = 0; i <= steps; ++i) {
        Compare(worst, denseLow + (denseHigh - denseLow) * static_cast<float>(i) / steps, ours,
                theirs);
    }
    return worst;
}

}  // namespace

TEST(TrigTest, EachFunctionIsWithinOneUlpOfTheCLibraryAndRoundsLikeItsDoubleOne) {
    // The library functions are wrapped in lambdas because std::sin and the others are overloaded.
    // The parameter type picks the overload, and a lambda without captures converts to the plain
    // function pointer stored here.
    const struct {
        const char* name;
        float (*ours)(float);
        float (*single)(float);
        double (*twice)(double);
        float low;
        float high;
    } cases[] = {
        {"sin", M::Sin, [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); },
         -100.0f, 100.0f},
        {"cos", M::Cos, [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); },
         -100.0f, 100.0f},
        {"tan", M::Tan, [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); },
         -10.0f, 10.0f},
        {"asin", M::Asin, [](float x) { return std::asin(x); },
         [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"acos", M::Acos, [](float x) { return std::acos(x); },
         [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"atan", M::Atan, [](float x) { return std::atan(x); },
         [](double x) { return std::atan(x); }, -50.0f, 50.0f},
    };
    for (const auto& c : cases) {
        // The C library's single-precision functions are themselves up to an ulp off.
        const Worst single = Sweep(c.ours, c.single, c.low, c.high);
        EXPECT_LE(single.ulps, 1) << c.name << " at " << single.at;
        // Its double-precision ones, rounded to float, are the correctly rounded answer but for
        // values a hair from halfway between two floats.
        auto rounded = [&c](float x) { return static_cast<float>(c.twice(x)); };
        const Worst twice = Sweep(c.ours, rounded, c.low, c.high);
        EXPECT_LE(twice.ulps, 1) << c.name << " at " << twice.at;
        // Fewer than one result in 10000 may differ. With 265553 samples, less the NaN ones, that
        // allows about 26 for the sine.
        EXPECT_LT(twice.differing * 10000, twice.compared) << c.name;
    }
}

TEST(TrigTest, Atan2IsWithinOneUlpOfTheCLibraryInEveryQuadrant) {
    Worst worst;
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffULL; pattern += 65521) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
        // The fixed values pair both signs, a tiny and a huge y with each x. The last one keeps
        // the ratio at one half whatever the size of x.
        for (const float y : {1.0f, -1.0f, 1e-30f, -3.5e20f, 0.75f, x * 0.5f}) {
            const float a = M::Atan2(y, x);
            const float b = std::atan2(y, x);
            if (std::isnan(b)) {
                EXPECT_TRUE(std::isnan(a));
                continue;
            }
            const std::int64_t ulps = UlpDistance(a, b);
            ++worst.compared;
            if (ulps > worst.ulps) {
                worst.ulps = ulps;
                worst.at = x;
            }
        }
    }
    EXPECT_LE(worst.ulps, 1) << "at x = " << worst.at;
}

TEST(TrigTest, SpecialValuesFollowTheCLibraryBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, inf, -inf, nan, 1.0f, -1.0f, 2.0f, -2.0f};
    // Any two NaNs count as equal. Everything else is compared by bits, so 0.0f and -0.0f differ
    // here, which UlpDistance would treat as one value.
    auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) ||
               std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    for (const float y : values) {
        for (const float x : values) {
            // Of the 81 pairs, the 16 with two ordinary values are skipped. The 65 left have a
            // zero, an infinity or a NaN on at least one side.
            if (std::isfinite(x) && std::isfinite(y) && x != 0.0f && y != 0.0f) {
                continue;  // ordinary values: the ulp sweeps cover them
            }
            EXPECT_TRUE(same(M::Atan2(y, x), std::atan2(y, x)))
                << "atan2(" << y << ", " << x << ")";
        }
        if (y == 0.0f || !std::isfinite(y)) {
            EXPECT_TRUE(same(M::Sin(y), std::sin(y))) << "sin " << y;
            EXPECT_TRUE(same(M::Tan(y), std::tan(y))) << "tan " << y;
            EXPECT_TRUE(same(M::Atan(y), std::atan(y))) << "atan " << y;
            EXPECT_TRUE(same(M::Asin(y), std::asin(y))) << "asin " << y;
            // The cosine is compared for being NaN alone. Its value at zero is checked after the
            // loop.
            EXPECT_TRUE(std::isnan(M::Cos(y)) == std::isnan(std::cos(y))) << "cos " << y;
        }
    }
    // The literal rounds to the first float above 1, the closest input outside the domain.
    EXPECT_TRUE(std::isnan(M::Asin(1.0000001f)));
    EXPECT_TRUE(std::isnan(M::Acos(-1.0000001f)));
    EXPECT_EQ(M::Cos(0.0f), 1.0f);
    EXPECT_EQ(M::Acos(1.0f), 0.0f);
}

TEST(TrigTest, HugeArgumentsAreReducedExactly) {
    // The largest float, and arguments close to multiples of pi/2, where a rough reduction loses
    // every digit.
    const float cases[] = {3.4028235e38f, 1.0e10f,    8.0e6f,     102940408.0f,
                           16777216.0f,   1.5707964f, 3.1415927f, 1.0e5f};
    // The cosine of 1.5707964f is about -4.4e-8. An absolute error too small to notice near 1
    // would swamp such a result, so staying within one ulp requires a precise reduction.
    for (const float x : cases) {
        EXPECT_LE(UlpDistance(M::Sin(x), std::sin(x)), 1) << x;
        EXPECT_LE(UlpDistance(M::Cos(x), std::cos(x)), 1) << x;
        EXPECT_LE(UlpDistance(M::Tan(x), std::tan(x)), 1) << x;
    }
}

// The other tests tolerate an ulp. This one demands equality, so a build whose table came out
// slightly different fails even where its results stay within the bounds.
TEST(TrigTest, TheTableHashIsTheOneEveryBuildMustGive) {
    // The same value is expected of the web build: it runs the same check (glassfall
    // math-check) and compares.
    EXPECT_EQ(M::TrigTableHash(), 0x316a021719cd727bULL);
}
