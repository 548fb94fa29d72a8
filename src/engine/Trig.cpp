#include "engine/Trig.h"

#include <cmath>
#include <limits>
#include "engine/BitCast.h"

namespace Engine::Math {

namespace {

constexpr double PI_D = 0x1.921fb54442d18p+1;
constexpr double PI_2_D = 0x1.921fb54442d18p+0;
constexpr double PI_4_D = 0x1.921fb54442d18p-1;

// The first 320 bits of 2/pi after the binary point, most significant first.
constexpr std::uint32_t TWO_OVER_PI[10] = {0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                           0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
                                           0xb7246e3a, 0x424dd2e0};
constexpr int TWO_OVER_PI_BITS = 320;

using U128 = unsigned __int128;

// 32 bits of the 320-bit number floor(2/pi * 2^320), from bit `from` (0 = least significant).
std::uint32_t TwoOverPiBits32(int from) {
    auto word = [](int index) -> std::uint64_t {
        // Word `index` holds bits [32 * index, 32 * index + 32).
        return index >= 0 && index < TWO_OVER_PI_BITS / 32
                   ? TWO_OVER_PI[TWO_OVER_PI_BITS / 32 - 1 - index]
                   : 0u;
    };
    const int index = from / 32;
    const int offset = from % 32;
    const std::uint64_t pair = word(index) | (word(index + 1) << 32);
    return static_cast<std::uint32_t>(pair >> offset);
}

// floor(2/pi * 2^(320 - shift)) mod 2^128, for a shift of 0 or more.
U128 TwoOverPiWindow(int shift) {
    U128 window = 0;
    for (int part = 3; part >= 0; --part) {
        window = (window << 32) | TwoOverPiBits32(shift + 32 * part);
    }
    return window;
}

// x = r + q * pi/2 with |r| <= pi/4 (a hair over is harmless), for finite x, exactly enough
// for every float: Payne and Hanek's reduction with 2/pi to 128 bits past the argument.
double ReduceQuarterTurns(float x, int& quadrant) {
    const float magnitude = std::fabs(x);
    if (magnitude <= static_cast<float>(PI_4_D)) {
        quadrant = 0;
        return x;
    }
    const std::uint32_t bits = Engine::BitCast<std::uint32_t>(magnitude);
    const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const int exponent = static_cast<int>((bits >> 23) & 0xffu) - 150;  // x = mantissa * 2^exponent
    // x * 2/pi scaled by 2^126, kept modulo 4 * 2^126: the bits of 2/pi that would only add
    // whole turns are left out.
    const U128 product = static_cast<U128>(mantissa) * TwoOverPiWindow(194 - exponent);
    int q = static_cast<int>(product >> 126);
    const U128 fractionMask = (static_cast<U128>(1) << 126) - 1;
    U128 fraction = product & fractionMask;
    double sign = 1.0;
    if (fraction >> 125) {
        // Past half a quarter turn: count the next one and come back.
        q += 1;
        fraction = (static_cast<U128>(1) << 126) - fraction;
        sign = -1.0;
    }
    double r = sign * std::ldexp(static_cast<double>(fraction), -126) * PI_2_D;
    if (x < 0.0f) {
        r = -r;
        q = -q;
    }
    quadrant = q & 3;
    return r;
}

// Taylor series on |r| <= pi/4; their tails are below 1e-19.
double SinKernel(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 355687428096000.0;  // 1/17!
    sum = sum * r2 - 1.0 / 1307674368000.0;
    sum = sum * r2 + 1.0 / 6227020800.0;
    sum = sum * r2 - 1.0 / 39916800.0;
    sum = sum * r2 + 1.0 / 362880.0;
    sum = sum * r2 - 1.0 / 5040.0;
    sum = sum * r2 + 1.0 / 120.0;
    sum = sum * r2 - 1.0 / 6.0;
    return r + r * r2 * sum;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 6402373705728000.0;  // 1/18!
    sum = sum * r2 - 1.0 / 20922789888000.0;
    sum = sum * r2 + 1.0 / 87178291200.0;
    sum = sum * r2 - 1.0 / 479001600.0;
    sum = sum * r2 + 1.0 / 3628800.0;
    sum = sum * r2 - 1.0 / 40320.0;
    sum = sum * r2 + 1.0 / 720.0;
    sum = sum * r2 - 1.0 / 24.0;
    sum = sum * r2 + 0.5;
    return 1.0 - r2 * sum;
}

// atan(k / 8) for k = 0 to 8.
constexpr double ATAN_EIGHTHS[9] = {0.0,
                                    0x1.fd5ba9aac2f6ep-4,
                                    0x1.f5b75f92c80ddp-3,
                                    0x1.6f61941e4def1p-2,
                                    0x1.dac670561bb4fp-2,
                                    0x1.1e00babdefeb4p-1,
                                    0x1.4978fa3269ee1p-1,
                                    0x1.700a7c5784634p-1,
                                    0x1.921fb54442d18p-1};

// atan of a finite non-negative double: folded onto [0, 1], then shifted to the nearest eighth,
// where the remainder is under 1/16 and a short series finishes it.
double AtanNonNegative(double a) {
    bool inverted = false;
    if (a > 1.0) {
        a = 1.0 / a;
        inverted = true;
    }
    const int k = static_cast<int>(a * 8.0 + 0.5);
    const double c = k / 8.0;
    const double t = (a - c) / (1.0 + a * c);
    const double t2 = t * t;
    double sum = -1.0 / 15.0;
    sum = sum * t2 + 1.0 / 13.0;
    sum = sum * t2 - 1.0 / 11.0;
    sum = sum * t2 + 1.0 / 9.0;
    sum = sum * t2 - 1.0 / 7.0;
    sum = sum * t2 + 1.0 / 5.0;
    sum = sum * t2 - 1.0 / 3.0;
    const double result = ATAN_EIGHTHS[k] + (t + t * t2 * sum);
    return inverted ? PI_2_D - result : result;
}

double AtanDouble(double value) {
    if (std::isinf(value)) {
        return std::copysign(PI_2_D, value);
    }
    return std::copysign(AtanNonNegative(std::fabs(value)), value);
}

// atan2 in double for finite values with x not zero.
double Atan2Double(double y, double x) {
    const double a = AtanNonNegative(std::fabs(y / x));
    const double angle = x > 0.0 ? a : PI_D - a;
    return std::copysign(angle, y);
}

}  // namespace

float Sin(float x) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (x == 0.0f) {
        return x;  // keeps the sign of zero
    }
    int quadrant = 0;
    const double r = ReduceQuarterTurns(x, quadrant);
    switch (quadrant) {
        case 0:
            return static_cast<float>(SinKernel(r));
        case 1:
            return static_cast<float>(CosKernel(r));
        case 2:
            return static_cast<float>(-SinKernel(r));
        default:
            return static_cast<float>(-CosKernel(r));
    }
}

float Cos(float x) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    int quadrant = 0;
    const double r = ReduceQuarterTurns(x, quadrant);
    switch (quadrant) {
        case 0:
            return static_cast<float>(CosKernel(r));
        case 1:
            return static_cast<float>(-SinKernel(r));
        case 2:
            return static_cast<float>(-CosKernel(r));
        default:
            return static_cast<float>(SinKernel(r));
    }
}

float Tan(float x) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (x == 0.0f) {
        return x;
    }
    int quadrant = 0;
    const double r = ReduceQuarterTurns(x, quadrant);
    const double s = SinKernel(r);
    const double c = CosKernel(r);
    return static_cast<float>((quadrant & 1) != 0 ? -c / s : s / c);
}

float Asin(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.0f) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (x == 0.0f) {
        return x;
    }
    const double v = x;
    // (1 - v)(1 + v) is exact in double for a float v.
    const double rest = std::sqrt((1.0 - v) * (1.0 + v));
    if (rest == 0.0) {
        return static_cast<float>(std::copysign(PI_2_D, v));
    }
    return static_cast<float>(AtanDouble(v / rest));
}

float Acos(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.0f) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const double v = x;
    const double rest = std::sqrt((1.0 - v) * (1.0 + v));
    if (v == 0.0) {
        return static_cast<float>(PI_2_D);
    }
    const double a = AtanNonNegative(rest / std::fabs(v));
    return static_cast<float>(v > 0.0 ? a : PI_D - a);
}

float Atan(float x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x == 0.0f) {
        return x;
    }
    return static_cast<float>(AtanDouble(x));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const bool xNegative = std::signbit(x);
    if (y == 0.0f) {
        return xNegative ? static_cast<float>(std::copysign(PI_D, y)) : y;
    }
    if (x == 0.0f) {
        return static_cast<float>(std::copysign(PI_2_D, y));
    }
    if (std::isinf(x)) {
        if (std::isinf(y)) {
            return static_cast<float>(std::copysign(xNegative ? 3.0 * PI_4_D : PI_4_D, y));
        }
        return xNegative ? static_cast<float>(std::copysign(PI_D, y)) : std::copysign(0.0f, y);
    }
    if (std::isinf(y)) {
        return static_cast<float>(std::copysign(PI_2_D, y));
    }
    return static_cast<float>(Atan2Double(y, x));
}

std::uint64_t TrigTableHash() {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](float value) {
        const std::uint32_t bits = Engine::BitCast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 0x100000001b3ULL;
        }
    };
    // Every 4099th float bit pattern, both signs: small and huge arguments, subnormals, the
    // infinities and NaNs among them.
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffULL; pattern += 4099) {
        const float x = Engine::BitCast<float>(static_cast<std::uint32_t>(pattern));
        mix(Sin(x));
        mix(Cos(x));
        mix(Tan(x));
        mix(Asin(x));
        mix(Acos(x));
        mix(Atan(x));
        const float y = Engine::BitCast<float>(static_cast<std::uint32_t>(pattern * 2654435761ULL));
        mix(Atan2(y, x));
    }
    return hash;
}

}  // namespace Engine::Math
