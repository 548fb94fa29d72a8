/*
 * Runs the game offscreen to its home view and measures from captured pixels how well the title
 * and subtitle stand out from the picture behind them. The fixture builds a platform and a runtime
 * and loads the first scene; the test then steps the runtime until the match reports its home
 * state. It captures two frames with no step between them, one with the labels and one with their
 * alpha at zero. The pixels in each label's letter box become sorted luminances, and one quantile
 * from each frame gives the contrast ratio.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/gl/GlRenderDevice.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/RuntimeFixture.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/app/SceneNames.h"
#include "game/match/IngameScene.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "main/AppScenes.h"
#include "persistence/PlayerPrefs.h"

namespace {

// The relative luminance of an 8-bit sRGB pixel, as the contrast of text is judged.
double Luminance(glm::ivec3 pixel) {
    // Undoes the sRGB curve, which is a straight line near black and a power above it: channel 10
    // is 0.039, under the threshold, and gives about 0.003, while 255 gives 1.
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel.r) + 0.7152 * linear(pixel.g) + 0.0722 * linear(pixel.b);
}

// Half-open in pixels: x1 and y1 are the first column and row outside.
struct Box {
    int x0, y0, x1, y1;
};

// The luminances of the frame's pixels inside the box, sorted.
std::vector<double> LuminancesIn(const Engine::PixelImage& image, const Box& box) {
    std::vector<double> out;
    // Clamping to the image keeps the pixel reads in range, so a box wholly off the screen gives
    // an empty list.
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, image.width); ++x) {
            out.push_back(Luminance(Testing::PixelAt(image, x, y)));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Needs a non-empty list, since size() - 1 would wrap round at zero. The index is cut down, not
// rounded: 1000 values at 0.995 give 994.005, so index 994, with five values above it.
double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

// The real app on the real renderer, offscreen, stepped to its home view.
class HomeContrastTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        Desktop::SdlPlatformOptions options;
        options.size = GetParam();
        options.offscreen = true;
        options.vsync = false;
        options.audio = false;
        std::string error;
        _platform = Desktop::SdlPlatform::Create(options, error);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, and
        // resetting null pointers is harmless.
        ASSERT_NE(_platform, nullptr) << error;
        Engine::RuntimeOptions runtimeOptions;
        runtimeOptions.dataPath = _temp.Path() / "data";
        runtimeOptions.assetsPath = Testing::BuiltAssets();
        runtimeOptions.seed = 7;
        runtimeOptions.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
        _runtime = std::make_unique<Engine::Runtime>(*_platform, runtimeOptions);
        Glassfall::RegisterAppScenes(*_runtime);
        _runtime->GetScenes().LoadAdditiveAsync("Boot");
    }
    void TearDown() override {
        // The runtime was built on a reference to the platform, so it has to go first.
        _runtime.reset();
        _platform.reset();
        PlayerPrefs::ResetForTests();
    }

    // Null until the scene is loaded and its root carries the component, so the test can poll it
    // after each step.
    Project::IngameScene* Match() {
        Engine::Scene* scene = _runtime->GetScenes().FindLoaded(Project::INGAME_SCENE_NAME);
        Engine::SceneObject* root =
            scene != nullptr ? scene->FindRoot(Project::INGAME_SCENE_NAME) : nullptr;
        return root != nullptr ? root->GetComponent<Project::IngameScene>() : nullptr;
    }

    // Renders without stepping the runtime, so two calls in a row differ only by what the test
    // changed in between.
    Engine::PixelImage Frame() {
        _platform->Renderer().RenderFrame(*_runtime);
        return _platform->Renderer().Capture(_platform->ScreenSize());
    }

    // The box that the label's letters take on the screen.
    Box LettersOf(const Engine::UiText& text) {
        // The text's estimated size is in canvas units and needs the scale factor to become
        // pixels; the screen rect is used as it is. An estimate of 400 by 80 at scale 1.5 reaches
        // 300 and 60 pixels from the centre. This holds for labels whose text is centred in their
        // rect.
        const float scale =
            Match()->GetIngameView()->Object().GetComponent<Engine::Canvas>()->ScaleFactor();
        const glm::vec2 centre =
            text.Object().GetComponent<Engine::UiRect>()->ScreenRect().Center();
        const glm::vec2 half = text.EstimateSize() * scale * 0.5f;
        return {static_cast<int>(centre.x - half.x), static_cast<int>(centre.y - half.y),
                static_cast<int>(centre.x + half.x), static_cast<int>(centre.y + half.y)};
    }

    Testing::TempDir _temp;
    std::unique_ptr<Desktop::SdlPlatform> _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace

// The title and the subtitle read at 4.5:1 or better against whatever the frame has behind
// them: the ink of each (its brightest pixels, with the text drawn) against the brightest of
// what lies in its box when the text is taken away (all but the odd glint of the water).
TEST_P(HomeContrastTest, TheTitleAndSubtitleStandOutFromWhatIsBehindThem) {
    // At most ten simulated seconds; the asserts after the loop turn a home view that never came
    // into a failure.
    for (int i = 0; i < 600; ++i) {
        _runtime->Step(1.0 / 60.0);
        const Project::IngameScene* match = Match();
        if (match != nullptr && match->CurrentState() == Project::IngameScene::State::Home) {
            break;
        }
    }
    ASSERT_NE(Match(), nullptr);
    ASSERT_EQ(Match()->CurrentState(), Project::IngameScene::State::Home);
    for (int i = 0; i < 60; ++i) {  // the loading screen fades away
        _runtime->Step(1.0 / 60.0);
    }
    Engine::SceneObject& home = Match()->GetIngameView()->GetHomeView()->Object();
    Engine::UiText* title = home.FindChild("SafeArea/Logo")->GetComponent<Engine::UiText>();
    Engine::UiText* subtitle = home.FindChild("SafeArea/Subtitle")->GetComponent<Engine::UiText>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);

    const Engine::PixelImage withText = Frame();
    const float titleAlpha = title->color.a;
    const float subtitleAlpha = subtitle->color.a;
    // Zero alpha hides only the ink and leaves the objects active, so nothing else in the second
    // frame is touched.
    title->color.a = 0.0f;
    subtitle->color.a = 0.0f;
    const Engine::PixelImage behind = Frame();
    title->color.a = titleAlpha;
    subtitle->color.a = subtitleAlpha;

    for (const Engine::UiText* text : {title, subtitle}) {
        SCOPED_TRACE(text->text);
        const Box box = LettersOf(*text);
        const std::vector<double> ink = LuminancesIn(withText, box);
        const std::vector<double> back = LuminancesIn(behind, box);
        ASSERT_FALSE(ink.empty());
        ASSERT_FALSE(back.empty());
        const double inkLuminance = Quantile(ink, 0.995);
        const double backLuminance = Quantile(back, 0.99);
        // The WCAG contrast ratio with the ink taken as the lighter side. White ink over a
        // background of 0.18 gives 1.05 / 0.23, about 4.57, and passes; over 0.19 it gives 4.375
        // and fails. Ink darker than its background comes out below 1.
        const double contrast = (inkLuminance + 0.05) / (backLuminance + 0.05);
        EXPECT_GE(contrast, 4.5) << fmt::format("ink {:.3f} over {:.3f}", inkLuminance,
                                                backLuminance);
    }
}

INSTANTIATE_TEST_SUITE_P(FiveScreens, HomeContrastTest,
                         ::testing::Values(glm::ivec2(720, 1280), glm::ivec2(1080, 2400),
                                           glm::ivec2(600, 800), glm::ivec2(1280, 720),
                                           glm::ivec2(780, 500)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             // gtest wants unique test names of letters, digits and underscores,
                             // hence the plain x between the numbers, as in 720x1280.
                             return fmt::format("{}x{}", info.param.x, info.param.y);
                         });
