#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/WindowCloseRequest.h"
#include "desktop/XvfbSession.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/board/IngameRule.h"
#include "game/match/MatchFixture.h"

using Testing::ChildProcess;
using Testing::EventIs;
using Testing::SteadyClock;
using Testing::TraceReader;

namespace {

// The two-wide legs between the start area and the goal row of stage 1's board: cutting all
// four sinks the start area with every enemy on it.
constexpr Project::TilePoint STAGE_ONE_LEGS[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

// Clicks on one leg before the test gives up on it: the ones the match refuses while its cool
// time runs are clicked again at once, so this only bounds a broken run.
constexpr int MOST_CLICKS_PER_LEG = 200;
// How long one click on the clear view is given to go on before it is clicked again.
constexpr auto RESULT_CLICK_PATIENCE = std::chrono::seconds(5);

std::string ClickAt(unsigned long window, glm::ivec2 point) {
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(point.x) + " " +
           std::to_string(point.y) + " click 1";
}

std::vector<std::string> ErrorsIn(const TraceReader& trace) {
    std::vector<std::string> errors;
    for (const auto& event : trace.Seen()) {
        if (EventIs("log", {{"level", "error"}})(event)) {
            errors.push_back(event.dump());
        }
    }
    return errors;
}

// The program itself, from Boot, in a window on the session's display.
// Its stderr goes to `stderrFile`, for the failure message of a run that ends badly.
std::unique_ptr<ChildProcess> StartGame(const Testing::XvfbSession& x,
                                        const std::filesystem::path& dataDir,
                                        const std::filesystem::path& stderrFile) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{GLASSFALL_BINARY, "--trace", "--seed", "1", "--no-lesson",
                                 "--data-dir", dataDir.string()},
        x.GameEnvironment(), false, stderrFile.string());
}

// The in-process match (the fixture's headless app) tells where the legs show: the game camera
// stands still from the home view until a result, and the window has the same size.
class WindowPlayThroughTest : public Testing::MatchTest {
protected:
    // Screen pixels of each cell's centre, aimed the way the runner's `tap-tile` aims.
    std::vector<glm::ivec2> LegPoints() {
        std::vector<glm::ivec2> points;
        const Engine::Camera* camera = Scene().GameCamera();
        const Engine::SceneObject* ground = Scene().Ground();
        EXPECT_NE(camera, nullptr);
        EXPECT_NE(ground, nullptr);
        if (camera == nullptr || ground == nullptr) {
            return points;
        }
        for (const Project::TilePoint& leg : STAGE_ONE_LEGS) {
            const glm::vec3 world =
                ground->GetTransform().TransformPoint(Project::IngameRule::CalcTilePosition(leg));
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            points.emplace_back(static_cast<int>(screen.x + 0.5f),
                                static_cast<int>(screen.y + 0.5f));
        }
        return points;
    }
};

}  // namespace

// From a fresh data folder to stage 2 with nothing but mouse clicks on the real window, and the
// progress still there when the program starts again.
TEST_F(WindowPlayThroughTest, StageOneIsWonByClicksAndTheNextStartOpensStageTwo) {
    if (!Testing::OnPath("Xvfb") || !Testing::OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (the run script installs both: "
                        "./run test); this test needs them to play in a real window";
    }
    OpenMatch(1);
    const glm::ivec2 screen = Rt().ScreenSize();
    const std::vector<glm::ivec2> legs = LegPoints();
    ASSERT_EQ(legs.size(), std::size(STAGE_ONE_LEGS));
    for (const glm::ivec2& point : legs) {
        ASSERT_TRUE(point.x > 0 && point.y > 0 && point.x < screen.x && point.y < screen.y)
            << "a leg of the board is off the screen at " << point.x << "," << point.y;
    }

    const Testing::XvfbSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    Testing::TempDir temp;
    const std::filesystem::path dataDir = temp.Path() / "data";

    const std::filesystem::path gameErrors = temp.Path() / "first-start.err";
    std::unique_ptr<ChildProcess> game = StartGame(x, dataDir, gameErrors);
    ASSERT_TRUE(game->Started());
    TraceReader trace(*game);
    ASSERT_TRUE(trace.WaitFor(EventIs("window"))) << "the window did not open";
    ASSERT_EQ(trace.Last()["width"], screen.x) << "the aim was worked out for another size";
    ASSERT_EQ(trace.Last()["height"], screen.y) << "the aim was worked out for another size";
    const std::optional<unsigned long> window = x.FindWindow("Glassfall");
    ASSERT_TRUE(window.has_value()) << "no visible window titled Glassfall";

    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Home"}})))
        << "the match never reached its home view; last event: " << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("fade", {{"direction", "hide"}, {"phase", "end"}})))
        << "the loading screen never went; last event: " << trace.LastText();
    ASSERT_TRUE(x.Xdotool(ClickAt(*window, screen / 2)));
    ASSERT_TRUE(trace.WaitFor(EventIs("state", {{"state", "Playing"}})))
        << "the click on the home view did not start play; last event: " << trace.LastText();

    // Paced by the game's own frames, not by a clock: every click is answered in the trace
    // within a frame or two, by the shot or by the reason it was refused. One refused for the
    // cool time of the shot before is clicked again at once, so the next leg goes as soon as the
    // match takes it, however fast or slow the machine draws.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Project::TilePoint leg = STAGE_ONE_LEGS[i];
        const auto shotHere = EventIs("shot", {{"tile", {leg.x, leg.y}}});
        const auto answered = [&shotHere](const nlohmann::ordered_json& event) {
            return shotHere(event) || EventIs("refused")(event) || EventIs("result")(event);
        };
        bool shot = false;
        for (int click = 0; click < MOST_CLICKS_PER_LEG; ++click) {
            ASSERT_TRUE(x.Xdotool(ClickAt(*window, legs[i])));
            ASSERT_TRUE(trace.WaitFor(answered))
                << "the click at " << legs[i].x << "," << legs[i].y
                << " had no answer; last event: " << trace.LastText();
            ASSERT_FALSE(EventIs("result")(trace.Last()))
                << "the match ended before the cut: " << trace.LastText();
            if (shotHere(trace.Last())) {
                shot = true;
                break;
            }
            ASSERT_EQ(trace.Last()["reason"], "coolTime")
                << "the click at " << legs[i].x << "," << legs[i].y << " on (" << leg.x << ", "
                << leg.y << ") was refused for another reason than the cool time";
        }
        ASSERT_TRUE(shot) << "leg (" << leg.x << ", " << leg.y << ") was never shot";
    }

    ASSERT_TRUE(trace.WaitFor(EventIs("result")))
        << "the match was never decided; last event: " << trace.LastText();
    ASSERT_EQ(trace.Last()["outcome"], "win") << "an enemy got past the legs before the cut";
    // The clear view comes in the frame in which every trapped enemy starts to fall, once the
    // camera has shown them: wait for that frame, then click it on.
    ASSERT_TRUE(trace.WaitFor(EventIs("enemy", {{"state", "Falling"}})))
        << "the trapped enemies never fell; last event: " << trace.LastText();
    const auto goesOn = EventIs("fade", {{"direction", "show"}, {"phase", "start"}});
    const auto giveUp = SteadyClock::now() + Testing::WINDOW_PATIENCE;
    bool wentOn = false;
    while (!wentOn && SteadyClock::now() < giveUp) {
        ASSERT_TRUE(x.Xdotool(ClickAt(*window, screen / 2)));
        wentOn = trace.WaitFor(goesOn, RESULT_CLICK_PATIENCE);
    }
    ASSERT_TRUE(wentOn) << "clicks on the clear view never went on; last event: "
                        << trace.LastText();
    ASSERT_TRUE(trace.WaitFor(EventIs("stage")))
        << "the next match never chose its board; last event: " << trace.LastText();
    EXPECT_EQ(trace.Last()["stageId"], 2);
    EXPECT_EQ(trace.Last()["pattern"], "Pattern_17x17_Easy4");
    int saves = 0;
    for (const auto& event : trace.Seen()) {
        if (EventIs("save")(event)) {
            ++saves;
            EXPECT_EQ(event["stageId"], 2) << event.dump();
        }
    }
    EXPECT_EQ(saves, 1) << "the won stage was not saved once";

    // Closed the way a window manager closes it: the game pauses (and so saves) and ends.
    std::string problem;
    ASSERT_TRUE(Testing::RequestWindowClose(x.Display(), *window, problem)) << problem;
    EXPECT_TRUE(trace.WaitFor(EventIs("app", {{"paused", true}})))
        << "closing did not pause the app; last event: " << trace.LastText();
    EXPECT_TRUE(Testing::EndsCleanly(*game, trace, gameErrors))
        << "the closed game did not end cleanly";
    for (const auto& event : trace.Seen()) {
        EXPECT_FALSE(EventIs("enemy", {{"state", "Goal"}})(event)) << event.dump();
    }
    EXPECT_EQ(ErrorsIn(trace), std::vector<std::string>{});

    const std::filesystem::path againErrors = temp.Path() / "second-start.err";
    std::unique_ptr<ChildProcess> again = StartGame(x, dataDir, againErrors);
    ASSERT_TRUE(again->Started());
    TraceReader second(*again);
    ASSERT_TRUE(second.WaitFor(EventIs("bootstrap")))
        << "the second start never bootstrapped; last event: " << second.LastText();
    EXPECT_EQ(second.Last()["stageId"], 2) << "the save did not keep the stage";
    ASSERT_TRUE(second.WaitFor(EventIs("stage")))
        << "the second start never chose a board; last event: " << second.LastText();
    EXPECT_EQ(second.Last()["stageId"], 2);
    EXPECT_EQ(second.Last()["pattern"], "Pattern_17x17_Easy4");
    const std::optional<unsigned long> secondWindow = x.FindWindow("Glassfall");
    ASSERT_TRUE(secondWindow.has_value());
    ASSERT_TRUE(Testing::RequestWindowClose(x.Display(), *secondWindow, problem)) << problem;
    EXPECT_TRUE(Testing::EndsCleanly(*again, second, againErrors))
        << "the second start did not end cleanly";
    EXPECT_EQ(ErrorsIn(second), std::vector<std::string>{});
}
