#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/gl/UiMeshBuilder.h"
#include "desktop/text/GlyphAtlas.h"
#include "engine/ui/Sprite.h"

using Desktop::UiMeshBuilder;
using Desktop::UiVertex;

namespace {

std::shared_ptr<const Engine::Sprite> MakeSprite(const std::shared_ptr<Engine::PixelImage>& image,
                                                 const char* name) {
    return std::make_shared<Engine::Sprite>(name, image);
}

Engine::UiQuad Quad(Engine::FloatRect rect, std::shared_ptr<const Engine::Sprite> sprite = {}) {
    Engine::UiQuad quad;
    quad.screenRect = rect;
    quad.sprite = std::move(sprite);
    return quad;
}

// Area covered by the built triangles (they never overlap).
float Area(const std::vector<UiVertex>& vertices) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::vec2 a(vertices[i].x, vertices[i].y);
        const glm::vec2 b(vertices[i + 1].x, vertices[i + 1].y);
        const glm::vec2 c(vertices[i + 2].x, vertices[i + 2].y);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace

TEST(UiMeshBuilderTest, OnlyAChangeOfSpriteImageStartsANewBatch) {
    const auto atlas = Testing::LoadBuiltAtlas();
    ASSERT_NE(atlas, nullptr);
    UiMeshBuilder builder(atlas->Face(Desktop::GlyphAtlas::REGULAR_FACE), nullptr);
    auto sheet = std::make_shared<Engine::PixelImage>(
        Engine::PixelImage::Filled(8, 8, {255, 255, 255, 255}));
    auto other =
        std::make_shared<Engine::PixelImage>(Engine::PixelImage::Filled(8, 8, {255, 0, 0, 255}));
    builder.AddQuad(Quad({0, 0, 10, 10}));                          // plain: joins the sheet
    builder.AddQuad(Quad({0, 0, 10, 10}, MakeSprite(sheet, "a")));  // opens with the sheet
    builder.AddQuad(Quad({0, 0, 10, 10}, MakeSprite(sheet, "b")));  // same atlas image
    Engine::UiTextRun text;
    text.screenRect = {0, 0, 200, 50};
    text.text = "ok";
    text.fontSize = 20.0f;
    builder.AddText(text);                                          // glyphs: no sprite
    builder.AddQuad(Quad({0, 0, 10, 10}, MakeSprite(other, "c")));  // new image: new batch
    builder.AddQuad(Quad({0, 0, 10, 10}, MakeSprite(sheet, "d")));  // and back: another
    const auto& batches = builder.Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].image, sheet);
    EXPECT_EQ(batches[0].vertexCount, 6u * 3 + 6u * 2);  // three quads and two glyphs
    EXPECT_EQ(batches[1].image, other);
    EXPECT_EQ(batches[2].image, sheet);
    std::size_t total = 0;
    for (const auto& batch : batches) {
        EXPECT_EQ(batch.firstVertex, total);
        total += batch.vertexCount;
    }
    EXPECT_EQ(total, builder.Vertices().size());
    // The glyph vertices read the font atlas, the others their sprite or nothing.
    EXPECT_EQ(builder.Vertices()[0].mode, UiMeshBuilder::UI_MODE_PLAIN);
    EXPECT_EQ(builder.Vertices()[6].mode, UiMeshBuilder::UI_MODE_SPRITE);
    EXPECT_EQ(builder.Vertices()[18].mode, UiMeshBuilder::UI_MODE_GLYPH);
}

TEST(UiMeshBuilderTest, ARadialFillCoversItsFractionOfTheRectangle) {
    UiMeshBuilder builder(nullptr, nullptr);
    const Engine::FloatRect rect{10.0f, 20.0f, 200.0f, 100.0f};
    for (const float fill : {0.1f, 0.25f, 0.5f, 0.8f, 0.999f}) {
        for (const bool clockwise : {true, false}) {
            builder.Clear();
            Engine::UiQuad quad = Quad(rect);
            quad.radialFill = fill;
            quad.radialClockwise = clockwise;
            builder.AddQuad(quad);
            // The sweep from 12 o'clock covers area by angle only on a square; on this 2:1 box
            // the halves and the whole are still exact, and every point stays inside.
            const float area = Area(builder.Vertices());
            if (fill == 0.25f || fill == 0.5f) {
                EXPECT_NEAR(area, rect.width * rect.height * fill, 1.0f) << fill;
            }
            EXPECT_LE(area, rect.width * rect.height * 1.0001f);
            for (const UiVertex& v : builder.Vertices()) {
                EXPECT_TRUE(rect.Contains({v.x, v.y})) << v.x << "," << v.y;
            }
            // Clockwise on screen (y down) the first slice lies right of 12 o'clock.
            if (fill == 0.1f) {
                float sumX = 0.0f;
                for (const UiVertex& v : builder.Vertices()) {
                    sumX += v.x - rect.Center().x;
                }
                EXPECT_EQ(sumX > 0.0f, clockwise);
            }
        }
    }
    builder.Clear();
    Engine::UiQuad empty = Quad(rect);
    empty.radialFill = 0.0f;
    builder.AddQuad(empty);
    EXPECT_TRUE(builder.Vertices().empty());
}

TEST(UiMeshBuilderTest, AButtonLabelGetsAPlateBehindItsCentredCaption) {
    const auto atlas = Testing::LoadBuiltAtlas();
    ASSERT_NE(atlas, nullptr);
    UiMeshBuilder builder(atlas->Face(Desktop::GlyphAtlas::REGULAR_FACE), nullptr);
    Engine::GuiLabel label;
    label.rect = {100, 100, 300, 80};
    label.text = "Retry";
    label.isButton = true;
    builder.AddLabel(label);
    const auto& v = builder.Vertices();
    ASSERT_GT(v.size(), 30u);
    // Plate and border first (5 quads), then the caption's glyphs, centred.
    EXPECT_EQ(v[0].mode, UiMeshBuilder::UI_MODE_PLAIN);
    float minX = 1e9f;
    float maxX = -1e9f;
    for (std::size_t i = 30; i < v.size(); ++i) {
        EXPECT_EQ(v[i].mode, UiMeshBuilder::UI_MODE_GLYPH);
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
    }
    EXPECT_NEAR((minX + maxX) * 0.5f, 250.0f, 4.0f);
}
