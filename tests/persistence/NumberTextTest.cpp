/*
 * Pins down the text that NumberText makes from ints and floats and the text it accepts back. The
 * expectations sit in two helpers, which run once under the locale the tests start with and once
 * under a global locale with a decimal comma, so a result that depends on the locale fails the
 * second run. A last case sends floats through text and back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>

#include "persistence/NumberText.h"

using namespace Quill::Tarn::Engine;

namespace {
// A locale that writes and reads numbers the German way. The machine may have no named locales
// installed, so it is made from a facet.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream under this locale writes 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Swaps the global C++ locale for one scope. std::locale::global returns the locale it replaces,
// and the destructor puts that back so that later tests in the process do not inherit the change.
class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& locale) : _previous(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(_previous); }

private:
    std::locale _previous;
};

void ExpectFormats() {
    struct Case {
        float value;
        const char* text;
    };
    // At most seven significant digits are kept, so 12345678 becomes 1.234568E+07. The exponent
    // form starts at 1E+07 and below 0.0001, which is why 9999999 and 0.0001 are still written
    // out.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {7.0f, "7"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1.0e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-10f, "1.5E-10"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::FormatFloat(c.value), c.text);
    }
    EXPECT_EQ(NumberText::FormatInt(0), "0");
    EXPECT_EQ(NumberText::FormatInt(1234567), "1234567");
    EXPECT_EQ(NumberText::FormatInt(-42), "-42");
    EXPECT_EQ(NumberText::FormatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

void ExpectParses() {
    struct IntCase {
        const char* text;
        std::int32_t value;
    };
    for (const IntCase& c :
         {IntCase{"7", 7}, IntCase{" 7 ", 7}, IntCase{"+7", 7}, IntCase{"-7", -7},
          IntCase{"\t007\n", 7}, IntCase{"2147483647", 2147483647},
          IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()}}) {
        EXPECT_EQ(NumberText::ParseInt(c.text), c.value) << c.text;
    }
    // Space around the number is accepted, but not inside it, and neither is a second sign, a
    // fraction, a group separator or a hex prefix.
    for (const char* bad : {"", " ", "x", "7x", "7 8", "--7", "+-7", "1.0", "1,000", "0x10"}) {
        EXPECT_THROW(NumberText::ParseInt(bad), std::invalid_argument) << bad;
    }
    // Well-formed numbers outside the 32-bit range get out_of_range, so callers can tell them from
    // malformed text.
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"}) {
        EXPECT_THROW(NumberText::ParseInt(big), std::out_of_range) << big;
    }

    struct FloatCase {
        const char* text;
        float value;
    };
    for (const FloatCase& c :
         {FloatCase{"1.5", 1.5f}, FloatCase{" -2.5 ", -2.5f}, FloatCase{"+0.25", 0.25f},
          FloatCase{".5", 0.5f}, FloatCase{"7", 7.0f}, FloatCase{"1E+07", 1.0e7f},
          FloatCase{"1.234568E+07", 12345680.0f}, FloatCase{"1e-05", 0.00001f},
          FloatCase{"Infinity", std::numeric_limits<float>::infinity()},
          FloatCase{"-Infinity", -std::numeric_limits<float>::infinity()}}) {
        EXPECT_EQ(NumberText::ParseFloat(c.text), c.value) << c.text;
    }
    // NaN is unequal even to itself, so it cannot go in the table above.
    EXPECT_TRUE(std::isnan(NumberText::ParseFloat("NaN")));
    for (const char* bad : {"", "x", "1,5", "1.5.", "inf", "nan", "--1", "1e", "0x1p3"}) {
        EXPECT_THROW(NumberText::ParseFloat(bad), std::invalid_argument) << bad;
    }
    // Above the largest float, about 3.4e38: an error, not infinity.
    EXPECT_THROW(NumberText::ParseFloat("1e39"), std::out_of_range);
}
}  // namespace

TEST(NumberTextTest, FormatsInTheClassicForms) {
    ExpectFormats();
}

TEST(NumberTextTest, ParsesTheClassicFormsOnly) {
    ExpectParses();
}

TEST(NumberTextTest, TheLocaleChangesNothing) {
    // The locale takes ownership of the facet and deletes it, so there is no delete here.
    GlobalLocale german(std::locale(std::locale::classic(), new CommaDecimal));
    // Whatever the C library's locale can be set to here counts too.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C.UTF-8");
    ExpectFormats();
    ExpectParses();
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(NumberTextTest, EveryFloatTextReadsBackAsTheFloatItCameFromToSevenDigits) {
    for (float value : {0.1f, 1.0f / 3.0f, 123.456f, 6.02e23f, 1.5e-30f, -9.87654e-7f}) {
        const float back = NumberText::ParseFloat(NumberText::FormatFloat(value));
        // EXPECT_NEAR takes an absolute bound, so it is scaled by the value. Rounding to seven
        // digits is off by at most 5e-7 of the value, which fits within 1e-6.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-6f) << value;
        // Seven digits is the text form's limit, and it is stable from the second trip on.
        EXPECT_EQ(NumberText::FormatFloat(back), NumberText::FormatFloat(value));
    }
}
