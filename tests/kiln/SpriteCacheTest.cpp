/*
 * Checks that the sprite cache remembers the first answer for a name, whether a sprite or none.
 * Each test changes the atlas after the first lookup, so a second trip to the atlas would show up
 * as a different result. The cache is built on an atlas with one known sprite, or on no atlas.
 */
#include <memory>

#include "engine/RuntimeFixture.h"
#include "engine/ui/SpriteAtlas.h"
#include "kiln/utility/SpriteCache.h"

using namespace Engine;

class KilnSpriteCacheTest : public Testing::RuntimeTest {
protected:
    KilnSpriteCacheTest()
        : atlas(std::make_shared<SpriteAtlas>(
              std::make_shared<const PixelImage>(PixelImage::Filled(64, 64, {255, 0, 0, 255})))) {
        atlas->Add("icon", {0, 0, 16, 16});
    }
    std::shared_ptr<SpriteAtlas> atlas;
};

TEST_F(KilnSpriteCacheTest, AFoundSpriteIsAskedForOnce) {
    Kiln::SpriteCache cache(atlas);
    const std::shared_ptr<Sprite> first = cache.GetSprite("icon");
    ASSERT_NE(first, nullptr);
    // Had the cache gone back to the atlas, it would now get the replacement.
    atlas->Add("icon", {16, 16, 16, 16});
    EXPECT_EQ(cache.GetSprite("icon"), first);
}

TEST_F(KilnSpriteCacheTest, AMissingSpriteIsAskedForOnceAndStaysNone) {
    Kiln::SpriteCache cache(atlas);
    LogCapture log;
    EXPECT_EQ(cache.GetSprite("absent"), nullptr);
    // The name now exists in the atlas, so a null on the next lookup can only come from the
    // remembered miss.
    atlas->Add("absent", {0, 0, 8, 8});
    EXPECT_EQ(cache.GetSprite("absent"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // the atlas warned once
}

TEST_F(KilnSpriteCacheTest, WithoutAnAtlasEverySpriteIsNone) {
    Kiln::SpriteCache cache(nullptr);
    EXPECT_EQ(cache.GetSprite("icon"), nullptr);
}
