#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/text/GlyphAtlas.h"
#include "desktop/text/TextLayout.h"
#include "engine/text/SmallGlyphAtlas.h"

using Desktop::FontFace;
using Desktop::GlyphAtlas;
using Desktop::GlyphQuad;
using Desktop::TextLayout;
using Engine::TextAlignment;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        _atlas = Testing::LoadBuiltAtlas();
        ASSERT_NE(_atlas, nullptr) << "the build bakes the glyph atlas into its assets";
        _font = _atlas->Face(GlyphAtlas::REGULAR_FACE);
        ASSERT_NE(_font, nullptr);
    }
    std::unique_ptr<GlyphAtlas> _atlas;
    const FontFace* _font = nullptr;
};

TEST_F(TextLayoutTest, Utf8DecodesAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(TextLayout::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), std::u32string(U"A\u00E9\u20AC"));
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xFFz"), std::u32string(U"a\uFFFDz"));
    EXPECT_EQ(TextLayout::DecodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
}

TEST_F(TextLayoutTest, WordsWrapAtSpacesAndNewlinesAlwaysBreak) {
    const std::u32string text = U"one two three\nfour";
    const float size = 32.0f;
    const float oneTwo = TextLayout::BreakLines(*_font, U"one two", size, 0.0f)[0].width;
    // Room for "one two" but not "one two three": three lines, the space that broke dropped.
    const auto lines = TextLayout::BreakLines(*_font, text, size, oneTwo + 2.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), U"one two");
    EXPECT_EQ(text.substr(lines[1].begin, lines[1].end - lines[1].begin), U"three");
    EXPECT_EQ(text.substr(lines[2].begin, lines[2].end - lines[2].begin), U"four");
    EXPECT_LE(lines[0].width, oneTwo + 2.0f);
    // A word longer than the line runs over rather than vanish or split.
    const auto narrow = TextLayout::BreakLines(*_font, U"unbreakable word", size, 10.0f);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_GT(narrow[0].width, 10.0f);
    // Without a width only newlines break.
    EXPECT_EQ(TextLayout::BreakLines(*_font, text, size, 0.0f).size(), 2u);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideItsRectangle) {
    const Engine::FloatRect rect{100.0f, 200.0f, 400.0f, 300.0f};
    struct Case {
        TextAlignment alignment;
        glm::vec2 factor;  // where the block's free space goes
    };
    const Case cases[] = {{TextAlignment::UpperLeft, {0.0f, 0.0f}},
                          {TextAlignment::MiddleCenter, {0.5f, 0.5f}},
                          {TextAlignment::LowerRight, {1.0f, 1.0f}}};
    const float size = 40.0f;
    const float width = TextLayout::BreakLines(*_font, U"Hi", size, 0.0f)[0].width;
    const float height = _font->LineHeight(size);
    for (const Case& c : cases) {
        std::vector<GlyphQuad> quads;
        TextLayout::Layout(*_font, "Hi", size, rect, c.alignment, true, quads);
        ASSERT_EQ(quads.size(), 2u);
        glm::vec2 min(1e9f);
        glm::vec2 max(-1e9f);
        for (const GlyphQuad& q : quads) {
            min = glm::min(min, q.screen.Min());
            max = glm::max(max, q.screen.Max());
            EXPECT_GT(q.uv.width, 0.0f);
        }
        const glm::vec2 blockMin = rect.Min() + (rect.Size() - glm::vec2(width, height)) * c.factor;
        // Ink sits inside the line box (a few pixels of side bearing and descent aside).
        EXPECT_GE(min.x, blockMin.x - 1.0f) << static_cast<int>(c.alignment);
        EXPECT_LE(max.x, blockMin.x + width + 1.0f) << static_cast<int>(c.alignment);
        EXPECT_GE(min.y, blockMin.y - 1.0f) << static_cast<int>(c.alignment);
        EXPECT_LE(max.y, blockMin.y + height + 1.0f) << static_cast<int>(c.alignment);
    }
}

TEST(BakedGlyphTest, EachGlyphComesFromTheNearestSizeThatHasIt) {
    const std::vector<std::uint8_t> bytes = Testing::SmallAtlasBytes();
    const auto atlas = GlyphAtlas::FromBytes("small", bytes);
    ASSERT_NE(atlas, nullptr);
    const FontFace& face = *atlas->Face("regular");
    const int a = face.GlyphIndex(U'A');
    const int b = face.GlyphIndex(U'B');
    const int c = face.GlyphIndex(U'C');
    EXPECT_EQ(face.GlyphIndex(U'Z'), 0) << "not baked: the missing glyph";
    // 'A' is baked at 10 and 40 px: 19 is nearer 10 (x1.9) than 40 (x2.1), 21 nearer 40.
    EXPECT_EQ(face.Find(a, 19.0f)->pixelSize, 10);
    EXPECT_EQ(face.Find(a, 21.0f)->pixelSize, 40);
    EXPECT_EQ(face.Find(a, 200.0f)->pixelSize, 40);
    // 'B' only at 10 px, whatever the size asked for; 'C' at none.
    EXPECT_EQ(face.Find(b, 40.0f)->pixelSize, 10);
    EXPECT_FALSE(face.Find(c, 10.0f).has_value());
    const auto glyph = face.Find(a, 40.0f);
    EXPECT_EQ(glyph->uv.x, 0.5f);  // texel 8 of 16
    EXPECT_EQ(glyph->uv.width, 0.5f);
    EXPECT_EQ(glyph->uv.height, 1.0f);
    EXPECT_EQ(glyph->offset, glm::vec2(2.0f, -8.0f));

    // Laid out at 20 px: 'A' from 40 px halved, 'B' from 10 px doubled, kerned by -50 units;
    // 'C' keeps its room but draws nothing.
    std::vector<GlyphQuad> quads;
    TextLayout::Layout(face, "ABCA", 20.0f, {0.0f, 0.0f, 500.0f, 100.0f}, TextAlignment::UpperLeft,
                       false, quads);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].screen.width, 4.0f);
    EXPECT_EQ(quads[1].screen.width, 6.0f);
    EXPECT_EQ(quads[1].screen.height, 8.0f);
    const float baseline = 16.0f;  // the ascent, 800 of 1000 units
    EXPECT_FLOAT_EQ(quads[0].screen.y, baseline - 8.0f * 0.5f);
    // Pens: A at 0, B at 12 - 1 (kerning), C at 11 + 14, the last A at 25 + 16.
    EXPECT_FLOAT_EQ(quads[0].screen.x, 0.0f + 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(quads[1].screen.x, 11.0f + 0.0f);
    EXPECT_FLOAT_EQ(quads[2].screen.x, 41.0f + 2.0f * 0.5f);
}
