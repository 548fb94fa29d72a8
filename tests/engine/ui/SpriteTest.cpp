/*
 * Covers sprites as shared views of an image: storing and loading them by path, cutting them from
 * an atlas and repairing bad input. A failed lookup gives null plus a warning, and a bad region or
 * image still yields a usable Sprite object.
 */
#include <memory>

#include "UiTestHelpers.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

using namespace Engine;
using Testing::Near;

class SpriteTest : public Testing::RuntimeTest {};

TEST_F(SpriteTest, StoredSpritesLoadAndOthersAreNone) {
    auto image = std::make_shared<const PixelImage>(PixelImage::Filled(4, 4, {255, 0, 0, 255}));
    auto sprite = std::make_shared<Sprite>("dot", image);
    Rt().GetResources().Store<Sprite>("UI/Dot", sprite);
    EXPECT_EQ(Rt().GetResources().Load<Sprite>("UI/Dot"), sprite);

    // Capture starts after the successful load, so the single warning belongs to the missing path.
    LogCapture log;
    EXPECT_EQ(Rt().GetResources().Load<Sprite>("UI/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SpriteTest, AtlasCutsNamedRegionsOfOneImage) {
    auto image = std::make_shared<const PixelImage>(PixelImage::Filled(256, 128, {0, 0, 0, 255}));
    SpriteAtlas atlas(image);
    atlas.Add("heart", {0, 0, 64, 64});
    atlas.Add("star", {64, 32, 128, 96});
    auto star = atlas.GetSprite("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Name(), "star");
    EXPECT_EQ(star->Image(), image);  // shared, not copied
    EXPECT_EQ(star->Size(), glm::ivec2(128, 96));
    // The UV rectangle is the pixel rectangle over the image size: 64/256, 32/128, 128/256 and
    // 96/128.
    EXPECT_TRUE(Near(star->UvRect(), (FloatRect{0.25f, 0.25f, 0.5f, 0.75f})));
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"heart", "star"}));

    LogCapture log;
    EXPECT_EQ(atlas.GetSprite("moon"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moon"));
}

TEST_F(SpriteTest, BadRegionsAndImagesAreRepairedWithAWarning) {
    LogCapture log;
    auto image = std::make_shared<const PixelImage>(PixelImage::Filled(10, 10, {0, 0, 0, 0}));
    // The region is cut to the 10x10 image. Columns -2..6 become 0..6 and rows 5..25 become 5..10,
    // leaving 6 by 5.
    Sprite clipped("clipped", image, PixelRect{-2, 5, 8, 20});
    EXPECT_EQ(clipped.Rect(), (PixelRect{0, 5, 6, 5}));

    PixelImage broken;
    broken.width = 10;
    broken.height = 10;
    // Seven entries can't fill 10x10, so the sprite ends up without pixels and with size zero.
    broken.pixels.resize(7);
    Sprite plain("broken", std::make_shared<const PixelImage>(broken));
    EXPECT_FALSE(plain.HasPixels());
    EXPECT_EQ(plain.Size(), glm::ivec2(0));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}
