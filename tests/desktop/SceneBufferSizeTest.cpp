#include <gtest/gtest.h>

#include "desktop/gl/SceneBuffer.h"

namespace {

TEST(SceneBufferSizeTest, TheSceneKeepsWithinItsPixelBudgetAtAWholeFractionOfTheScreen) {
    struct Case {
        glm::ivec2 screen;
        int budget;
        int divisor;
        glm::ivec2 scene;
    };
    const Case cases[] = {
        {{450, 800}, 360000, 1, {450, 800}},    // exactly the budget: drawn as it is
        {{390, 844}, 360000, 1, {390, 844}},    // a phone at one pixel to the CSS pixel
        {{780, 1688}, 360000, 2, {390, 844}},   // the same phone at pixel ratio 2
        {{1170, 2532}, 360000, 3, {390, 844}},  // and at 3
        {{1688, 780}, 360000, 2, {844, 390}},   // turned sideways
        {{781, 1689}, 360000, 2, {391, 845}},   // odd sides round up
        {{600, 1000}, 360000, 2, {300, 500}},   // a little over: still a whole half
        {{720, 1280}, 921600, 1, {720, 1280}},  // the desktop's default window
        {{1440, 2560}, 921600, 2, {720, 1280}},
        {{1080, 1920}, 921600, 2, {540, 960}},
        {{1170, 2532}, 0, 1, {1170, 2532}},  // no budget
        {{0, 0}, 360000, 1, {0, 0}},         // minimised
        {{100000, 1}, 100, 1000, {100, 1}},  // never narrower than a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " within " << c.budget);
        EXPECT_EQ(Desktop::SceneScaleDivisor(c.screen, c.budget), c.divisor);
        const glm::ivec2 scene = Desktop::SceneBufferSize(c.screen, c.budget);
        EXPECT_EQ(scene.x, c.scene.x);
        EXPECT_EQ(scene.y, c.scene.y);
    }
}

TEST(SceneBufferSizeTest, ACamerasRectangleScalesWithTheSceneAndNeighboursStillMeet) {
    const glm::vec4 whole = Desktop::ScaleViewport({0.0f, 0.0f, 780.0f, 1688.0f}, 2);
    EXPECT_EQ(whole, glm::vec4(0.0f, 0.0f, 390.0f, 844.0f));
    // The top and bottom parts of a screen a third the size, split at a row the third misses.
    const glm::vec4 top = Desktop::ScaleViewport({0.0f, 0.0f, 1170.0f, 1267.0f}, 3);
    const glm::vec4 bottom = Desktop::ScaleViewport({0.0f, 1267.0f, 1170.0f, 1265.0f}, 3);
    EXPECT_EQ(top, glm::vec4(0.0f, 0.0f, 390.0f, 422.0f));
    EXPECT_EQ(bottom, glm::vec4(0.0f, 422.0f, 390.0f, 422.0f));
    EXPECT_EQ(top.y + top.w, bottom.y);
    // A screen drawn at its own size keeps its rectangles.
    const glm::vec4 rect(10.5f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(Desktop::ScaleViewport(rect, 1), rect);
}

}  // namespace
