#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/text/GlyphAtlas.h"
#include "desktop/text/TextLayout.h"
#include "engine/Log.h"
#include "engine/RuntimeFixture.h"

using Desktop::GlyphAtlas;
using Desktop::GlyphQuad;
using Desktop::TextLayout;
using Engine::TextAlignment;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        _font = Testing::LoadBuiltFont();
        ASSERT_NE(_font, nullptr) << "the build copies the DejaVu fonts into its assets";
    }
    std::unique_ptr<Desktop::FontFace> _font;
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
    GlyphAtlas atlas(512);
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
        ASSERT_TRUE(TextLayout::Layout(*_font, atlas, "Hi", size, rect, c.alignment, true, quads));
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

TEST_F(TextLayoutTest, AFullAtlasIsWipedAndTheLayoutAsksToBeRedone) {
    GlyphAtlas atlas(64);
    std::vector<GlyphQuad> quads;
    // Big glyphs overflow a tiny atlas: the layout reports it instead of drawing stale glyphs.
    EXPECT_FALSE(TextLayout::Layout(*_font, atlas, "WMQBOKXZ", 60.0f, {0, 0, 1000, 100},
                                    TextAlignment::UpperLeft, false, quads));
    EXPECT_EQ(atlas.Generation(), 1u);
    quads.clear();
    EXPECT_TRUE(TextLayout::Layout(*_font, atlas, "W", 20.0f, {0, 0, 1000, 100},
                                   TextAlignment::UpperLeft, false, quads));
    EXPECT_EQ(quads.size(), 1u);
}

class FontFaceTest : public Testing::RuntimeTest {};

TEST_F(FontFaceTest, ADamagedFontFileIsRefusedWithAWarning) {
    Engine::LogCapture log;
    EXPECT_EQ(Desktop::FontFace::FromBytes("junk.ttf", {1, 2, 3}), nullptr);
    EXPECT_EQ(Desktop::FontFace::FromBytes("zeros.ttf", std::vector<std::uint8_t>(64, 0)), nullptr);
    EXPECT_EQ(Desktop::FontFace::Load("/no/such/font.ttf"), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);
}
