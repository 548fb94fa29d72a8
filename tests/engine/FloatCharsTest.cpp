/*
 * Holds PortableFromChars and PortableToChars to the results of std::from_chars and std::to_chars.
 * Reads go through ExpectSameRead, fed with hand-picked texts and with texts written from
 * pseudo-random floats; writes are compared as strings at several precisions. The generators start
 * from fixed seeds, so a failing value comes up again on the next run. The last two tests stand
 * apart and check fixed results for a short buffer and for BitCast.
 */
#include "engine/FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/BitCast.h"

namespace {

using Engine::FloatChars::PortableFromChars;
using Engine::FloatChars::PortableToChars;

// Texts at every edge of from_chars' grammar and range: signs, specials, dangling exponents and
// points, values that overflow, underflow to zero or land on subnormals.
const std::vector<std::string> READ_CASES = {
    "0",
    "-0",
    "1",
    "-1.5",
    "3.14159265358979",
    ".5",
    "5.",
    ".",
    "-",
    "",
    "+1",
    " 1",
    "1 ",
    "1e5",
    "1E-5",
    "1e",
    "1e+",
    "1e-x",
    "2.5e+10x",
    "0x10",
    "inf",
    "-Inf",
    "infinity",
    "INFINITYx",
    "infinit",
    "nan",
    "-NaN",
    "nan(abc)",
    "nan(abc",
    "nan()",
    "1e-50",
    "1e-40",
    "1e-45",
    "7e-46",
    "1.4e-45",
    "1e39",
    "3.4028235e38",
    "3.4028236e38",
    "1e-320",
    "1e309",
    "0e999",
    "0.000e-999",
    "123456789012345678901234567890",
    "0.1000000000000000055511151231257827",
    "16777217",
    "1.00000005960464477539062",
    "1.0000000596046447753906250001",
    "abc",
};

// Callers name T because the range edges depend on it: "1e39" overflows a float but is an ordinary
// double.
template <class T>
void ExpectSameRead(const std::string& text) {
    // Both start from the same marker value. On a text such as "abc" the standard reader leaves
    // its output at 42, so the portable one must leave it alone too.
    T standard = static_cast<T>(42);
    T portable = static_cast<T>(42);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto expected = std::from_chars(first, last, standard, std::chars_format::general);
    const auto actual = PortableFromChars(first, last, portable);
    // Compares how much text was consumed. For "1e+" the dangling exponent is not part of the
    // number, so reading stops at offset 1.
    EXPECT_EQ(actual.ptr - first, expected.ptr - first) << "'" << text << "'";
    EXPECT_EQ(static_cast<int>(actual.ec), static_cast<int>(expected.ec)) << "'" << text << "'";
    // A NaN never equals itself and its payload bits may differ between the readers, so only being
    // NaN and the sign are compared.
    if (std::isnan(standard)) {
        EXPECT_TRUE(std::isnan(portable)) << "'" << text << "'";
        EXPECT_EQ(std::signbit(portable), std::signbit(standard)) << "'" << text << "'";
    } else {
        // Comparing bits tells -0 from 0, which == would not. Widening a float to double is exact,
        // so one 64-bit comparison serves both types.
        EXPECT_EQ(Engine::BitCast<std::uint64_t>(static_cast<double>(portable)),
                  Engine::BitCast<std::uint64_t>(static_cast<double>(standard)))
            << "'" << text << "': " << portable << " vs " << standard;
    }
}

TEST(FloatCharsTest, PortableReaderMatchesTheStandardLibrary) {
    for (const std::string& text : READ_CASES) {
        ExpectSameRead<float>(text);
        ExpectSameRead<double>(text);
    }
}

TEST(FloatCharsTest, PortableReaderMatchesOnWrittenFloats) {
    // Every float the writer gives must read back to the same bits through both readers.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on: the first step
        // turns 12345 into 87628868. Using the state as raw float bits reaches both signs, tiny
        // and huge exponents alike.
        state = state * 1664525u + 1013904223u;
        const float value = Engine::BitCast<float>(state);
        // Patterns with all exponent bits set are infinities or NaNs and are passed over, so fewer
        // than 20000 values are compared.
        if (!std::isfinite(value)) {
            continue;
        }
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
        // to_chars writes no terminating null, so the end of the text comes from written.ptr.
        ExpectSameRead<float>(std::string(buffer, written.ptr));
    }
}

TEST(FloatCharsTest, PortableWriterMatchesTheStandardLibrary) {
    // Some values sit beside the switch between plain and exponent notation: at precision 7,
    // 9999999 stays plain while 1e7 becomes "1e+07".
    std::vector<float> values = {0.0f,       -0.0f, 1.0f,       0.1f,        1e-5f,
                                 9.9999e-6f, 1e7f,  9999999.0f, 12345678.0f, 3.4028235e38f,
                                 1.4e-45f,   -2.5f, 100.0f,     0.30000001f, 1.0e-10f};
    std::uint32_t state = 777;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float value = Engine::BitCast<float>(state);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    // In general format the precision counts significant digits, not decimals. At 17 the digits
    // behind the float show: 0.1f becomes 0.10000000149011612.
    for (const int precision : {1, 6, 7, 9, 17}) {
        for (const float value : values) {
            char expected[128];
            char actual[128];
            const auto standard = std::to_chars(expected, expected + sizeof(expected), value,
                                                std::chars_format::general, precision);
            const auto portable = PortableToChars(actual, actual + sizeof(actual),
                                                  static_cast<double>(value), precision);
            // Stops the test on an error, before the text in the buffer is used.
            ASSERT_EQ(portable.ec, std::errc());
            EXPECT_EQ(std::string(actual, portable.ptr), std::string(expected, standard.ptr))
                << "precision " << precision;
        }
    }
}

// The text "0.123456" needs eight characters and the buffer has four. The error must come with ptr
// at the buffer's end, as std::to_chars reports it.
TEST(FloatCharsTest, PortableWriterRefusesATooSmallBuffer) {
    char buffer[4];
    const auto result = PortableToChars(buffer, buffer + sizeof(buffer), 0.123456, 7);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof(buffer));
}

TEST(FloatCharsTest, BitCastKeepsTheBits) {
    // 1.0f has a biased exponent of 127 and an empty fraction, and 127 shifted left by 23 is
    // 0x3F800000. In the next check -0.0 sets the sign bit alone.
    EXPECT_EQ(Engine::BitCast<std::uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(Engine::BitCast<std::uint64_t>(-0.0), 0x8000000000000000ull);
    EXPECT_EQ(Engine::BitCast<float>(0x40490FDBu), 3.14159274f);
}

}  // namespace
