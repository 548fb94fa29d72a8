/*
 * Pins how a format and an id become a resource path: {0}, {0:D} and {0:Dn} are filled in, doubled
 * braces become single ones, and a format that breaks these forms throws std::invalid_argument.
 * Both tests are tables that trace the format, so a failure names the row it came from.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kiln/sound/ResourcePathFormat.h"

TEST(ResourcePathFormatTest, WritesTheIdLikeTheAssetsAreNamed) {
    struct Case {
        const char* format;
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {"Common/SE/SE{0:D3}", 1, "Common/SE/SE001"},
        {"Common/BGM/BGM{0:D3}", 12, "Common/BGM/BGM012"},
        {"Common/Effects/EF_{0:D3}/EF_{0:D3}", 7, "Common/Effects/EF_007/EF_007"},
        {"SE{0:D3}", 1234, "SE1234"},  // a minimum width, never a cut
        {"SE{0:D3}", -5, "SE-005"},    // the sign goes before the padding
        {"SE{0:D3}", 0, "SE000"},
        {"SE{0}", 42, "SE42"},
        {"SE{0:D}", 42, "SE42"},
        {"SE{0:d5}", 42, "SE00042"},
        {"{{0}}/{0:D2}", 3, "{0}/03"},
        {"plain", 9, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Kiln::FormatResourcePath(c.format, c.id), c.expected);
    }
}

TEST(ResourcePathFormatTest, RejectsWhatItCannotWrite) {
    // One flaw to a format: an index other than 0, a kind other than D, a width that is no number,
    // a brace left open, a brace closed without an opening, and a width of 99.
    const char* formats[] = {"SE{1}", "SE{0:X2}", "SE{0:Dx}", "SE{0", "SE}0", "SE{0:D99}"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        EXPECT_THROW(Kiln::FormatResourcePath(format, 1), std::invalid_argument);
    }
}
