/*
 * Builds three small glyph atlases, writes each to bytes, reads the bytes back and hands them to
 * KeepSeed. Each starts as a fresh SmallAtlas that a seed's function edits in place. An atlas that
 * fails to write or read stops the test before it is kept.
 */
#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "engine/text/GlyphAtlasReader.h"
#include "engine/text/GlyphAtlasWriter.h"
#include "engine/text/SmallGlyphAtlas.h"

// Seeds of GlyphAtlasFuzz: small atlases written by the real writer, each read back whole.
TEST(GlyphAtlasCorpusTest, SeedsAreAtlasesThatReadBack) {
    struct Seed {
        const char* name;
        void (*shape)(Engine::GlyphAtlasData&);
        std::size_t faces;
    };
    const Seed seeds[] = {
        {"two-faces.bin", [](Engine::GlyphAtlasData&) {}, 2},
        {"regular-only.bin",
         [](Engine::GlyphAtlasData& a) {
             // Drops the face "bold" and the remaining face's pair, leaving an empty kerning
             // table.
             a.faces.pop_back();
             a.faces[0].kerning.clear();
         },
         1},
        {"ascii.bin",
         [](Engine::GlyphAtlasData& a) {
             // The printable characters, each with a 1x1 box at one size.
             Engine::GlyphFaceData& face = a.faces[1];
             face.name = "bold";
             face.codepoints = {0};
             face.advances = {600};
             face.sizes = {{48, {{0, 0, 0, 1, 1, 0, -1}}}};
             // Space to '~' is 95 characters, so 96 glyphs with the missing one at index 0. 'A'
             // (65) becomes glyph 34 with its box at x = 1, y = 1; the remainders keep the 1x1
             // boxes inside the 16x8 image.
             for (char32_t c = U' '; c <= U'~'; ++c) {
                 face.codepoints.push_back(c);
                 face.advances.push_back(static_cast<std::uint16_t>(500 + c));
                 face.sizes[0].boxes.push_back(
                     {static_cast<std::uint16_t>(face.codepoints.size() - 1),
                      static_cast<std::uint16_t>(c % 16), static_cast<std::uint16_t>(c % 8), 1, 1,
                      0, -1});
             }
             // Pairs name glyph indices, not characters: 2 and 3 are '!' and '"'.
             face.kerning = {{2, 3, -40}, {5, 1, 12}};
         },
         2},
    };
    for (const Seed& seed : seeds) {
        Engine::GlyphAtlasData atlas = Testing::SmallAtlas();
        seed.shape(atlas);
        std::string error;
        const auto bytes = Engine::GlyphAtlasWriter::Write(atlas, error);
        ASSERT_TRUE(bytes.has_value()) << seed.name << ": " << error;
        const auto read = Engine::GlyphAtlasReader::Read(*bytes);
        ASSERT_TRUE(read.atlas.has_value()) << seed.name << ": " << read.error;
        EXPECT_EQ(read.atlas->faces.size(), seed.faces) << seed.name;
        Testing::KeepSeed(seed.name, Testing::AsText(*bytes));
    }
}
