#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/image/PngFile.h"
#include "engine/RuntimeFixture.h"

namespace {

// The lose view, where the camera looks out over the goals to the horizon and the sky, rendered
// offscreen by the real program.
Engine::PixelImage RenderLoseView(const Testing::TempDir& temp) {
    std::ofstream(temp.Path() / "lose.txt") << "wait-event state state=Home\n"
                                               "wait-event fade direction=hide phase=end\n"
                                               "tap-button start\n"
                                               "wait-event result\n"
                                               "wait-seconds 1.8\n"
                                               "screenshot lose\n"
                                               "quit\n";
    const std::string command =
        fmt::format("{} --seed 1 --data-dir {} --screenshot {} --script {} >/dev/null 2>&1",
                    GLASSFALL_BINARY, (temp.Path() / "data").string(),
                    (temp.Path() / "out").string(), (temp.Path() / "lose.txt").string());
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string error;
    auto image = Desktop::PngFile::Read(temp.Path() / "out" / "lose.png", error);
    EXPECT_TRUE(image.has_value()) << error;
    return image.value_or(Engine::PixelImage{});
}

}  // namespace

// The sky is a smooth gradient (no two neighbouring rows more than two levels apart, where
// bands would show as steps) and the horizon has no gap to the dark behind the world.
TEST(SkyRenderTest, TheSkyHasNoBandsAndTheHorizonNoDashes) {
    Testing::TempDir temp;
    const Engine::PixelImage image = RenderLoseView(temp);
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    // Down the left edge of the sky, clear of the moon and the texts.
    int largestStep = 0;
    for (int y = 470; y < 655; ++y) {
        const glm::ivec3 a = Testing::PixelAt(image, 40, y);
        const glm::ivec3 b = Testing::PixelAt(image, 40, y + 1);
        const glm::ivec3 d = glm::abs(a - b);
        largestStep = std::max({largestStep, d.x, d.y, d.z});
    }
    EXPECT_LE(largestStep, 2);
    // Along the horizon: nothing as dark as the clear colour between the sea and the sky.
    int darkest = 3 * 255;
    for (int y = 640; y < 700; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::ivec3 p = Testing::PixelAt(image, x, y);
            darkest = std::min(darkest, p.x + p.y + p.z);
        }
    }
    EXPECT_GT(darkest, 120);
}
