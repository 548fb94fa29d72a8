/*
 * Runs the coverage coder both ways and checks that what comes out is what went in, scaled from
 * levels of 0 to 15 up to bytes. SampleLevels makes the input, one level per texel; Encode packs
 * it, and Decode, given the same width and height, unpacks it or returns false with a reason in
 * `error`. The refusal test starts from one sound coding and cuts, extends or alters it, so that a
 * mismatch must be noticed rather than yield a wrong image. The last test checks Checksum by
 * itself against known values.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/CoverageCoder.h"

namespace Coder = Engine::CoverageCoder;

namespace {

// A glyph-like image: empty space, a filled disc with a soft edge, and a band of noise that no
// neighbour foretells.
std::vector<std::uint8_t> SampleLevels(int width, int height) {
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width * height), 0);
    // The fixed seed gives the same noise on each run, so a failure repeats.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x - width / 3);
            const float dy = static_cast<float>(y - height / 2);
            const float inside = 12.0f - std::sqrt(dx * dx + dy * dy);
            // Full within 8.25 texels of the centre, falling to 0 by 12: at distance 10, inside is
            // 2 and the level 8.
            int level = static_cast<int>(std::clamp(inside * 4.0f, 0.0f, 15.0f));
            if (x > width * 3 / 4) {
                level = static_cast<int>(random() % 16);
            }
            levels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(level);
        }
    }
    return levels;
}

}  // namespace

TEST(CoverageCoderTest, DecodesWhatItCodedAsCoverageBytes) {
    for (const auto& [width, height] : {std::pair(1, 1), std::pair(64, 40), std::pair(7, 300)}) {
        const std::vector<std::uint8_t> levels = SampleLevels(width, height);
        const std::vector<std::uint8_t> coded = Coder::Encode(levels, width, height);
        std::vector<std::uint8_t> coverage;
        std::string error;
        ASSERT_TRUE(Coder::Decode(coded, width, height, coverage, error)) << error;
        ASSERT_EQ(coverage.size(), levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // 17 spreads the levels evenly over a byte: 15 * 17 = 255.
            ASSERT_EQ(coverage[i], levels[i] * 17) << width << "x" << height << " texel " << i;
        }
    }
    // Empty space costs next to nothing: a 512x512 blank image is a few hundred bytes.
    const std::vector<std::uint8_t> blank(512 * 512, 0);
    EXPECT_LT(Coder::Encode(blank, 512, 512).size(), 200u);
}

TEST(CoverageCoderTest, RefusesBytesThatEndEarlyRunOnOrWereNotCoded) {
    const std::vector<std::uint8_t> levels = SampleLevels(64, 40);
    const std::vector<std::uint8_t> coded = Coder::Encode(levels, 64, 40);
    // The cases below drop the last byte, change the first and take the first 50, so the coding
    // must be longer than that.
    ASSERT_GT(coded.size(), 100u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    };
    std::vector<std::uint8_t> cut(coded.begin(), coded.end() - 1);
    std::vector<std::uint8_t> longer = coded;
    longer.push_back(0);
    std::vector<std::uint8_t> badStart = coded;
    badStart[0] = 1;
    const Case cases[] = {
        {"nothing", {}, "end before"},
        {"cut by a byte", cut, "end before its 64x40"},
        {"cut in half", {coded.begin(), coded.begin() + 50}, "end before"},
        {"a byte more", longer, "do not end with its 64x40"},
        {"first byte not 0", badStart, "do not start"},
        {"all 0xFF", std::vector<std::uint8_t>(coded.size(), 0xFF), "do not start"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> coverage;
        std::string error;
        EXPECT_FALSE(Coder::Decode(c.bytes, 64, 40, coverage, error)) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    }
    // The same bytes read as a larger image run out; as a smaller one they are left over.
    std::vector<std::uint8_t> coverage;
    std::string error;
    EXPECT_FALSE(Coder::Decode(coded, 64, 80, coverage, error));
    EXPECT_FALSE(Coder::Decode(coded, 64, 20, coverage, error));
    EXPECT_FALSE(Coder::Decode(coded, 0, 40, coverage, error));
    // This text must come from the call with zero width: neither 64x80 nor 64x20 contains 0x40.
    EXPECT_NE(error.find("0x40"), std::string::npos) << error;
}

TEST(CoverageCoderTest, ChecksumIsCrc32) {
    const std::string text = "123456789";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The usual check string for CRC-32; empty input must give 0.
    EXPECT_EQ(Coder::Checksum(bytes), 0xCBF43926u);
    EXPECT_EQ(Coder::Checksum({}), 0u);
}
