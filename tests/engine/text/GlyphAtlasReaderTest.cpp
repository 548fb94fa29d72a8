/*
 * Checks the glyph atlas file from both sides: the writer turns atlas data into bytes and the
 * reader turns them back, or either refuses with no value and a message. The tests start from one
 * small atlas whose file has a known layout, so a field can be damaged by its byte offset. Those
 * offsets hold only while that atlas and the file format stay as they are; a change to either
 * means working them out again. The round trip test checks the image's offsets against a real
 * file, and the damage table relies on them all.
 */
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/text/GlyphAtlasReader.h"
#include "engine/text/GlyphAtlasWriter.h"
#include "engine/text/SmallGlyphAtlas.h"

using Engine::GlyphAtlasData;
using Engine::GlyphAtlasReader;
using Engine::GlyphAtlasWriter;

namespace {

// Byte offsets in SmallAtlasBytes(), by the file layout: a 12-byte header; face "regular" from
// byte 12 (name length, 7 name bytes, 8 bytes of metrics, glyph count at 28, four 6-byte glyphs
// from 30, kerning count at 54, one pair from 56, size count at 62, 10 px at 63 with its box
// count at 65 and three 14-byte boxes from 67, 40 px at 109 with one box from 113); face "bold"
// to 169, the image's length there, its check value at 173 and its coded bytes from 177.
constexpr std::size_t UNITS_PER_EM = 20;
constexpr std::size_t GLYPH_COUNT = 28;
constexpr std::size_t GLYPHS = 30;
constexpr std::size_t KERNING_COUNT = 54;
constexpr std::size_t KERNING = 56;
constexpr std::size_t SIZE_COUNT = 62;
constexpr std::size_t FIRST_SIZE = 63;
constexpr std::size_t FIRST_BOXES = 67;
constexpr std::size_t SECOND_SIZE = 109;
constexpr std::size_t IMAGE_LENGTH = 169;
constexpr std::size_t IMAGE = 177;

// Stores the low byte first and drops what is above 16 bits: 4000, or 0x0FA0, becomes A0 0F. It
// overwrites in place, so at + 1 must lie inside the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Low half first, so 0x110000 is stored as 00 00 11 00.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, static_cast<int>(value & 0xFFFFu));
    Put16(bytes, at + 2, static_cast<int>(value >> 16));
}

}  // namespace

TEST(GlyphAtlasReaderTest, WhatTheWriterWritesReadsBackTheSame) {
    const std::vector<std::uint8_t> bytes = Testing::SmallAtlasBytes();
    ASSERT_GT(bytes.size(), IMAGE) << "the layout the offsets below rely on";
    // Reads only the low two of the length's four bytes, enough while the coded image is under
    // 65536 bytes. A match shows that the image's offsets fit the file.
    EXPECT_EQ(bytes[IMAGE_LENGTH] | (bytes[IMAGE_LENGTH + 1] << 8), bytes.size() - IMAGE);
    const auto read = GlyphAtlasReader::Read(bytes);
    ASSERT_TRUE(read.atlas.has_value()) << read.error;
    const GlyphAtlasData expected = Testing::SmallAtlas();
    const GlyphAtlasData& atlas = *read.atlas;
    EXPECT_EQ(atlas.width, 16);
    EXPECT_EQ(atlas.height, 8);
    // Equal byte for byte only because SmallAtlas uses multiples of 17, the levels the file keeps.
    EXPECT_EQ(atlas.pixels, expected.pixels);
    ASSERT_EQ(atlas.faces.size(), 2u);
    const Engine::GlyphFaceData& face = atlas.faces[0];
    EXPECT_EQ(face.name, "regular");
    EXPECT_EQ(face.unitsPerEm, 1000);
    EXPECT_EQ(face.ascent, 800);
    EXPECT_EQ(face.descent, -200);
    EXPECT_EQ(face.lineGap, 100);
    EXPECT_EQ(face.codepoints, (std::vector<char32_t>{0, U'A', U'B', U'C'}));
    EXPECT_EQ(face.advances, (std::vector<std::uint16_t>{500, 600, 700, 800}));
    ASSERT_EQ(face.kerning.size(), 1u);
    EXPECT_EQ(face.kerning[0].amount, -50);
    ASSERT_EQ(face.sizes.size(), 2u);
    EXPECT_EQ(face.sizes[1].pixelSize, 40);
    ASSERT_EQ(face.sizes[0].boxes.size(), 3u);
    // The box of glyph 2, 'B'. Width and height differ and offsetY is negative, so swapped fields
    // or a lost sign show.
    const Engine::GlyphBox& b = face.sizes[0].boxes[2];
    EXPECT_EQ(std::vector<int>({b.glyph, b.x, b.y, b.width, b.height, b.offsetX, b.offsetY}),
              std::vector<int>({2, 5, 0, 3, 4, 0, -4}));
    EXPECT_EQ(atlas.faces[1].name, "bold");
}

TEST(GlyphAtlasReaderTest, DamagedFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
        const char* fragment;
    };
    using B = std::vector<std::uint8_t>;
    // Each fragment ties a case to the rule that must refuse it. 65535 glyphs are too many
    // outright, while 4000 get past the count and then need 4000 * 6 = 24000 bytes, so that case
    // ends as truncated. Boxes take 14 bytes, so FIRST_BOXES + 28 is the third: x 14 plus width 3
    // is 17, past the image's width of 16, and height 9 is past its 8. Sizes must strictly ascend,
    // so a 10 after a 10 fails. The XOR cases flip one bit, so the byte is sure to change whatever
    // the writer put there.
    const Case cases[] = {
        {"empty", [](B& b) { b.clear(); }, "empty"},
        {"magic", [](B& b) { b[0] = 'X'; }, "not a glyph atlas"},
        {"an older version", [](B& b) { Put16(b, 4, 1); },
         "version 1 (this program reads version 2"},
        {"a newer version", [](B& b) { Put16(b, 4, 3); }, "version 3"},
        {"no faces", [](B& b) { Put16(b, 6, 0); }, "0 faces"},
        {"too many faces", [](B& b) { Put16(b, 6, 17); }, "17 faces"},
        {"no width", [](B& b) { Put16(b, 8, 0); }, "0x8"},
        {"too wide", [](B& b) { Put16(b, 8, 5000); }, "5000x8"},
        {"unnamed face", [](B& b) { b[12] = 0; }, "no name"},
        {"unprintable name", [](B& b) { b[13] = 0x01; }, "no name"},
        {"no units per em", [](B& b) { Put16(b, UNITS_PER_EM, 0); }, "0 units per em"},
        {"no glyphs", [](B& b) { Put16(b, GLYPH_COUNT, 0); }, "0 glyphs"},
        {"too many glyphs", [](B& b) { Put16(b, GLYPH_COUNT, 0xFFFF); }, "65535 glyphs"},
        {"more glyphs than bytes", [](B& b) { Put16(b, GLYPH_COUNT, 4000); }, "truncated"},
        {"missing glyph not first", [](B& b) { Put32(b, GLYPHS, 'A'); }, "code point 0x41"},
        {"code points repeat", [](B& b) { Put32(b, GLYPHS + 12, 'A'); }, "glyph 2"},
        {"code point past Unicode", [](B& b) { Put32(b, GLYPHS + 18, 0x110000); }, "0x110000"},
        {"more pairs than bytes", [](B& b) { Put16(b, KERNING_COUNT, 0xFFFF); }, "truncated"},
        {"pair of no glyph", [](B& b) { Put16(b, KERNING + 2, 4); }, "names glyph"},
        {"no sizes", [](B& b) { b[SIZE_COUNT] = 0; }, "0 sizes"},
        {"size of 0 px", [](B& b) { Put16(b, FIRST_SIZE, 0); }, "sizes ascend"},
        {"sizes out of order", [](B& b) { Put16(b, SECOND_SIZE, 10); }, "sizes ascend"},
        {"size too large", [](B& b) { Put16(b, SECOND_SIZE, 1025); }, "sizes ascend"},
        {"more boxes than bytes", [](B& b) { Put16(b, FIRST_SIZE + 2, 0xFFFF); }, "truncated"},
        {"box of no glyph", [](B& b) { Put16(b, FIRST_BOXES + 28, 4); }, "glyphs ascend"},
        {"boxes out of order", [](B& b) { Put16(b, FIRST_BOXES + 14, 0); }, "glyphs ascend"},
        {"box past the right", [](B& b) { Put16(b, FIRST_BOXES + 28 + 2, 14); }, "outside"},
        {"box past the bottom", [](B& b) { Put16(b, FIRST_BOXES + 28 + 8, 9); }, "outside"},
        {"image cut short", [](B& b) { b.pop_back(); }, "declared after byte 177"},
        {"bytes after the image", [](B& b) { b.push_back(0); }, "declared after byte 177"},
        {"no image", [](B& b) { b.resize(IMAGE_LENGTH); }, "truncated in the image's length"},
        {"no check value", [](B& b) { b.resize(IMAGE_LENGTH + 6); }, "truncated"},
        {"image length past the file", [](B& b) { Put32(b, IMAGE_LENGTH, 0xFFFFFFFFu); },
         "4294967295 declared"},
        {"a coded byte changed", [](B& b) { b[IMAGE + 3] ^= 0x10; }, "check value"},
        {"the check value changed", [](B& b) { b[IMAGE_LENGTH + 4] ^= 0x01; }, "check value"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = Testing::SmallAtlasBytes();
        c.damage(bytes);
        const auto read = GlyphAtlasReader::Read(bytes);
        EXPECT_FALSE(read.atlas.has_value()) << c.what;
        // Refusal alone is not enough: damage caught by some other rule would leave the intended
        // one untested.
        EXPECT_NE(read.error.find(c.fragment), std::string::npos) << c.what << ": " << read.error;
    }
}

TEST(GlyphAtlasWriterTest, KeepsEachTexelAtTheNearestOfSixteenLevels) {
    GlyphAtlasData atlas = Testing::SmallAtlas();
    // Values on both sides of the midpoints between multiples of 17: 8 / 17 is 0.47 and goes to 0,
    // 9 / 17 is 0.53 and goes to 17; 246 goes to 14 * 17 = 238 and 247 to 255. As 17 is odd, no
    // byte lies exactly halfway.
    const std::uint8_t written[] = {0, 8, 9, 25, 26, 100, 128, 135, 246, 247, 254, 255};
    const std::uint8_t read[] = {0, 0, 17, 17, 34, 102, 136, 136, 238, 255, 255, 255};
    std::copy(std::begin(written), std::end(written), atlas.pixels.begin());
    std::string error;
    const auto bytes = GlyphAtlasWriter::Write(atlas, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    const auto back = GlyphAtlasReader::Read(*bytes);
    ASSERT_TRUE(back.atlas.has_value()) << back.error;
    EXPECT_EQ(
        std::vector<std::uint8_t>(back.atlas->pixels.begin(), back.atlas->pixels.begin() + 12),
        std::vector<std::uint8_t>(std::begin(read), std::end(read)));
}

TEST(GlyphAtlasReaderTest, EveryCutOfAFileIsRefused) {
    const std::vector<std::uint8_t> bytes = Testing::SmallAtlasBytes();
    // Stops one short of the full length, which is a valid file. The span views a prefix without
    // copying it.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto read =
            GlyphAtlasReader::Read(std::span<const std::uint8_t>(bytes.data(), length));
        EXPECT_FALSE(read.atlas.has_value()) << length;
        // The wording depends on where the cut falls, so only some reason is asked for.
        EXPECT_FALSE(read.error.empty()) << length;
    }
}

TEST(GlyphAtlasWriterTest, RefusesWhatTheReaderWouldRefuse) {
    struct Case {
        const char* what;
        void (*damage)(GlyphAtlasData&);
        const char* fragment;
    };
    // The image has 16 * 8 = 128 pixels, so one less is 127. 40000 is over 32767, the top of a
    // signed 16-bit field. The box at 40 px is 8 wide, so x 9 ends at 17, past the image's width
    // of 16.
    const Case cases[] = {
        {"pixels for another image", [](GlyphAtlasData& a) { a.pixels.pop_back(); },
         "127 pixels for a 16x8 image"},
        {"advances for other glyphs", [](GlyphAtlasData& a) { a.faces[0].advances.pop_back(); },
         "3 advances for 4 glyphs"},
        {"ascent past 16 bits", [](GlyphAtlasData& a) { a.faces[0].ascent = 40000; },
         "out of range"},
        {"two faces of one name", [](GlyphAtlasData& a) { a.faces[1].name = "regular"; },
         "repeats the name"},
        {"box outside the image", [](GlyphAtlasData& a) { a.faces[0].sizes[1].boxes[0].x = 9; },
         "outside"},
    };
    for (const Case& c : cases) {
        GlyphAtlasData atlas = Testing::SmallAtlas();
        c.damage(atlas);
        std::string error;
        EXPECT_FALSE(GlyphAtlasWriter::Write(atlas, error).has_value()) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    }
}
