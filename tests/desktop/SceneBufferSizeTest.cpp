#include <gtest/gtest.h>

#include "desktop/gl/SceneBuffer.h"

namespace {

TEST(SceneBufferSizeTest, TheSceneKeepsWithinItsPixelBudgetAtTheScreensShape) {
    struct Case {
        glm::ivec2 screen;
        int budget;
        glm::ivec2 scene;
    };
    const Case cases[] = {
        {{450, 800}, 360000, {450, 800}},     // exactly the budget: drawn as it is
        {{390, 844}, 360000, {390, 844}},     // a phone at one pixel to the CSS pixel
        {{780, 1688}, 360000, {407, 882}},    // the same phone at pixel ratio 2
        {{1170, 2532}, 360000, {407, 882}},   // and at 3: the same scene, scaled up further
        {{1688, 780}, 360000, {882, 407}},    // turned sideways
        {{600, 1000}, 360000, {464, 774}},    // rounded down, into the budget
        {{720, 1280}, 921600, {720, 1280}},   // the desktop's default window
        {{1440, 2560}, 921600, {720, 1280}},  // twice as wide and tall: half on each side
        {{1080, 1920}, 921600, {720, 1280}},
        {{1170, 2532}, 0, {1170, 2532}},  // no budget
        {{0, 0}, 360000, {0, 0}},         // minimised
        {{100000, 1}, 100, {100, 1}},     // never narrower than a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " within " << c.budget);
        const glm::ivec2 scene = Desktop::SceneBufferSize(c.screen, c.budget);
        EXPECT_EQ(scene.x, c.scene.x);
        EXPECT_EQ(scene.y, c.scene.y);
    }
}

TEST(SceneBufferSizeTest, ACamerasRectangleScalesWithTheSceneAndNeighboursStillMeet) {
    const glm::ivec2 screen(780, 1688);
    const glm::ivec2 scene(407, 882);
    const glm::vec4 whole = Desktop::ScaleViewport({0.0f, 0.0f, 780.0f, 1688.0f}, screen, scene);
    EXPECT_EQ(whole, glm::vec4(0.0f, 0.0f, 407.0f, 882.0f));
    // The top and bottom halves of the screen, split at an odd row.
    const glm::vec4 top = Desktop::ScaleViewport({0.0f, 0.0f, 780.0f, 845.0f}, screen, scene);
    const glm::vec4 bottom = Desktop::ScaleViewport({0.0f, 845.0f, 780.0f, 843.0f}, screen, scene);
    EXPECT_EQ(top, glm::vec4(0.0f, 0.0f, 407.0f, 442.0f));
    EXPECT_EQ(bottom, glm::vec4(0.0f, 442.0f, 407.0f, 440.0f));
    EXPECT_EQ(top.y + top.w, bottom.y);
    // A screen drawn at its own size keeps its rectangles.
    const glm::vec4 rect(10.5f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(Desktop::ScaleViewport(rect, screen, screen), rect);
}

}  // namespace
