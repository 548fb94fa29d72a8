#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/DesktopTestUtil.h"
#include "desktop/image/PngFile.h"
#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"
#include "main/RunnerScript.h"

namespace {

// The status stays -1 unless the program exited by itself, so a crash by signal or a failed start
// never looks like success.
struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::ordered_json> events;
};

// Runs the real program with its trace on.
ProgramRun RunGlassfall(const std::string& arguments) {
    const Testing::TempDir logs;
    const Testing::ProgramOutput output =
        Testing::RunProgram("--trace " + arguments, logs.Path().string());
    return {output.status, output.Events()};
}

// A function that returns a value can't use ASSERT, so a failed read is recorded and an empty
// image returned. The callers' size assertions then stop the test before any pixel is read.
Engine::PixelImage ReadShot(const std::filesystem::path& path) {
    std::string error;
    auto image = Desktop::PngFile::Read(path, error);
    EXPECT_TRUE(image.has_value()) << error;
    return image.value_or(Engine::PixelImage{});
}

}  // namespace

TEST(ScreenshotRunTest, TheEngineTestSceneComesOutWithItsCrateButtonAndClearColour) {
    Testing::TempDir temp;
    // The stream is a temporary that closes at the end of the statement, so the script is fully on
    // disk before the program starts. The first shot is taken before the tap and shows the button
    // untouched.
    std::ofstream(temp.Path() / "shots.txt") << "wait-frames 3\nscreenshot first\n"
                                                "tap 120 60\nwait-event click\nscreenshot second\n";
    const ProgramRun run =
        RunGlassfall("--scene EngineTest --seed 1 --data-dir " + (temp.Path() / "data").string() +
                     " --screenshot " + (temp.Path() / "out").string() + " --script " +
                     (temp.Path() / "shots.txt").string());
    ASSERT_EQ(run.status, 0);
    int shots = 0;
    bool clicked = false;
    for (const auto& event : run.events) {
        if (event["event"] == "screenshot") {
            ++shots;
            // A ceiling on the draw calls of this small scene, so that lost batching is noticed.
            EXPECT_LT(event["drawCalls"].get<int>(), 20);
        }
        clicked = clicked || event["event"] == "click";
    }
    EXPECT_EQ(shots, 2);
    EXPECT_TRUE(clicked) << "scripted taps reach the offscreen window too";

    const Engine::PixelImage image = ReadShot(temp.Path() / "out" / "first.png");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    // The camera's clear colour in the corners, the button top-left, the crate in the middle.
    for (const glm::ivec2 corner : {glm::ivec2(700, 20), glm::ivec2(20, 1260)}) {
        EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, corner.x, corner.y),
                                  {0.19f, 0.30f, 0.47f}, 3.0f))
            << corner.x << "," << corner.y;
    }
    // This point lies on the button, close to where the script taps at 120, 60.
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 127, 67), {0.2f, 0.5f, 0.9f}, 3.0f));
    for (const int y : {550, 700}) {  // the lit top and the front of the crate
        const glm::vec3 crate = Testing::MeanAround(image, 360, y);
        // Red over green by 25 and green over blue by 40 means brown at any brightness, which
        // holds for both the lit top and the darker front.
        EXPECT_GT(crate.r, crate.g + 25.0f) << y;
        EXPECT_GT(crate.g, crate.b + 40.0f) << y;
    }
    // The top faces the light more than the front does.
    EXPECT_GT(Testing::MeanAround(image, 360, 550).r, Testing::MeanAround(image, 360, 700).r);
}

// The home screen as the player sees it, and with --scene-only (the page's icons) the same 3D
// scene without the UI: no title.
TEST(ScreenshotRunTest, TheHomeScreenShowsBoardWaterGunAndTitle) {
    int brightInk[2] = {0, 0};  // with the UI, scene only
    for (const bool sceneOnly : {false, true}) {
        Testing::TempDir temp;
        std::ofstream(temp.Path() / "home.txt") << "wait-event state state=Home\nwait-seconds 1\n"
                                                   "screenshot home\n";
        const ProgramRun run = RunGlassfall(
            std::string(sceneOnly ? "--scene-only " : "") + "--seed 1 --data-dir " +
            (temp.Path() / "data").string() + " --screenshot " + (temp.Path() / "out").string() +
            " --script " + (temp.Path() / "home.txt").string());
        ASSERT_EQ(run.status, 0) << sceneOnly;
        const Engine::PixelImage image = ReadShot(temp.Path() / "out" / "home.png");
        ASSERT_EQ(image.width, 720);
        // Water at the top corners: deep blue.
        for (const int x : {30, 690}) {
            const glm::vec3 water = Testing::MeanAround(image, x, 60, 8);
            EXPECT_GT(water.b, 60.0f) << x << " " << sceneOnly;
            EXPECT_GT(water.b, water.r + 30.0f) << x << " " << sceneOnly;
        }
        // Glass tiles fill the board's middle: paler than the water around them.
        const glm::vec3 water = Testing::MeanAround(image, 30, 640, 8);
        int paler = 0;
        for (int x = 150; x < 570; x += 10) {
            const glm::vec3 p = Testing::MeanAround(image, x, 660, 2);
            paler += (p.r + p.g + p.b > water.r + water.g + water.b + 60.0f) ? 1 : 0;
        }
        EXPECT_GT(paler, 10) << sceneOnly;
        // The gun: a dark shape at the bottom middle, much darker than the water beside it.
        const glm::vec3 gun = Testing::MeanAround(image, 360, 1150, 6);
        EXPECT_LT(gun.r + gun.g + gun.b, 200.0f) << sceneOnly;
        // The title: bright ink across the upper middle.
        int bright = 0;
        for (int y = 300; y < 460; y += 4) {
            for (int x = 60; x < 660; x += 4) {
                const glm::ivec3 p = Testing::PixelAt(image, x, y);
                bright += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
            }
        }
        brightInk[sceneOnly ? 1 : 0] = bright;
    }
    // The glass is pale too; the title's white ink comes on top of it.
    EXPECT_GT(brightInk[0], brightInk[1] + 50);
}

TEST(ScreenshotRunTest, SceneOnlyIsRefusedWithoutScreenshots) {
    Testing::TempDir temp;
    const ProgramRun run = RunGlassfall("--headless --scene-only --frames 1 --data-dir " +
                                        (temp.Path() / "data").string());
    EXPECT_EQ(run.status, 2);
}

TEST(ScreenshotRunTest, ScreenshotLinesParseAndRefuseNamesThatLeaveTheFolder) {
    std::istringstream good("screenshot home-1_b\n");
    Glassfall::ScriptError error;
    auto script = Glassfall::RunnerScript::Parse(good, error);
    ASSERT_TRUE(script.has_value()) << error.message;
    EXPECT_EQ(script->Commands()[0].kind, Glassfall::ScriptCommand::Kind::Screenshot);
    // The picture's name is stored in the same field that holds an event's name.
    EXPECT_EQ(script->Commands()[0].eventName, "home-1_b");
    for (const char* bad :
         {"screenshot\n", "screenshot a b\n", "screenshot ../up\n", "screenshot a/b\n"}) {
        // The cases are a missing name, two names, a step up to the parent folder and a subfolder.
        // Each script has one line, and lines are counted from 1.
        std::istringstream in(bad);
        EXPECT_FALSE(Glassfall::RunnerScript::Parse(in, error).has_value()) << bad;
        EXPECT_EQ(error.line, 1);
    }
}

TEST(ScreenshotRunTest, AHeadlessRunSkipsScreenshotLines) {
    Testing::TempDir temp;
    std::ofstream(temp.Path() / "s.txt") << "wait-frames 2\nscreenshot none\n";
    const ProgramRun run =
        RunGlassfall("--headless --scene EngineTest --data-dir " + (temp.Path() / "data").string() +
                     " --script " + (temp.Path() / "s.txt").string());
    // A screenshot line without a window is skipped and is not an error, so the same script can be
    // used both ways.
    EXPECT_EQ(run.status, 0);
    for (const auto& event : run.events) {
        EXPECT_NE(event["event"], "screenshot");
    }
}

// Stage 1 played offscreen to a win (shots, shards, the clear view) and to a loss (the enemies at
// the goal, the lose view): nothing is drawn that the renderer's start-up warm-up left out, and
// nothing else is logged as a warning or an error either.
TEST(ScreenshotRunTest, AWonAndALostMatchDrawNothingTheWarmUpMissed) {
    struct Case {
        const char* what;
        const char* script;
        const char* outcome;
    };
    // Both scripts wait until the fade has ended before the tap that starts the match. The first
    // then shoots at chosen tiles with pauses between the shots; the second never taps again and
    // so loses. The seconds after the result give the end view time to be drawn before quitting.
    const Case cases[] = {
        {"won",
         "wait-event state state=Home\nwait-event fade direction=hide phase=end\n"
         "tap 360 900\nwait-event state state=Playing\nwait-seconds 0.9\n"
         "tap-tile 12 9\nwait-seconds 0.5\ntap-tile 9 4\nwait-seconds 0.4\n"
         "tap-tile 10 4\nwait-seconds 0.4\ntap-tile 13 4\nwait-seconds 0.4\n"
         "tap-tile 14 4\nwait-event result\nwait-seconds 1.5\nquit\n",
         "win"},
        {"lost",
         "wait-event state state=Home\nwait-event fade direction=hide phase=end\n"
         "tap 360 900\nwait-event state state=Playing\nwait-event result\n"
         "wait-seconds 1.8\nquit\n",
         "lose"},
    };
    for (const Case& c : cases) {
        Testing::TempDir temp;
        // Each case has its own folder, so progress saved by the won match can't affect the lost
        // one.
        std::ofstream(temp.Path() / "play.txt") << c.script;
        const ProgramRun run = RunGlassfall(
            "--seed 1 --data-dir " + (temp.Path() / "data").string() + " --screenshot " +
            (temp.Path() / "out").string() + " --script " + (temp.Path() / "play.txt").string());
        ASSERT_EQ(run.status, 0) << c.what;
        // Without this flag a run that ended with no result would pass, because the loop would
        // find nothing to object to.
        bool decided = false;
        for (const auto& event : run.events) {
            if (event["event"] == "result") {
                decided = true;
                EXPECT_EQ(event["outcome"], c.outcome) << c.what;
            }
            if (event["event"] == "log") {  // the window runner passes on warnings and errors
                // The renderer runs in another process, so a state drawn cold can be seen here
                // only through the warning it logs. The whole event is printed to show which state
                // it was.
                ADD_FAILURE() << c.what << ": " << event.dump();
            }
        }
        EXPECT_TRUE(decided) << c.what << ": the match never ended";
    }
}

// --scene-pixels: a window within the budget is drawn as it always was; one over it gets its 3D
// scene drawn smaller and scaled up, the same size of picture, the UI's button as before.
TEST(ScreenshotRunTest, TheScenePixelBudgetScalesOnlyTheSceneOfAScreenOverIt) {
    Testing::TempDir temp;
    std::ofstream(temp.Path() / "shots.txt") << "wait-frames 3\nscreenshot shot\n";
    std::vector<Engine::PixelImage> shots;
    for (const char* budget : {"", " --scene-pixels 0", " --scene-pixels 14400"}) {
        SCOPED_TRACE(budget);
        const auto out = temp.Path() / ("out" + std::to_string(shots.size()));
        const ProgramRun run =
            RunGlassfall(std::string("--scene EngineTest --seed 1 --screen 360x640") + budget +
                         " --data-dir " + (temp.Path() / "data").string() + " --screenshot " +
                         out.string() + " --script " + (temp.Path() / "shots.txt").string());
        ASSERT_EQ(run.status, 0);
        shots.push_back(ReadShot(out / "shot.png"));
        ASSERT_EQ(shots.back().width, 360);
        ASSERT_EQ(shots.back().height, 640);
    }
    EXPECT_EQ(shots[0].pixels, shots[1].pixels) << "360x640 is within the default budget";
    EXPECT_NE(shots[0].pixels, shots[2].pixels) << "the scene drawn at 90x160";
    // The button, drawn at the screen's own size either way.
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(shots[2], 63, 33, 2), {0.2f, 0.5f, 0.9f}, 3.0f));
    EXPECT_EQ(Testing::PixelAt(shots[0], 63, 33), Testing::PixelAt(shots[2], 63, 33));

    const ProgramRun refused = RunGlassfall("--headless --scene-pixels -5");
    EXPECT_EQ(refused.status, 2);
}
