#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/InProcessScriptRun.h"
#include "main/RunnerScript.h"

using namespace Glassfall;

namespace {

using Events = std::vector<nlohmann::ordered_json>;

using ProgramRun = Testing::ScriptRun;

ProgramRun RunScript(const std::string& text, const Testing::TempDir& temp) {
    return Testing::RunScriptInProcess(text, temp);
}

constexpr const char* START_PLAY =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap 360 900\n"
    "wait-event state state=Playing\n"
    "wait-seconds 2\n";

}  // namespace

// Going to the background stops the match: nothing happens while away, coming back finds it
// still paused under the pause menu, and only the menu's Resume goes on, from the very frame it
// left, as if the pause had never been.
TEST(PauseRunTest, AMatchComesBackUnderThePauseMenuAndGoesOnFromResumeExactlyWhereItStood) {
    Testing::TempDir pausedDir;
    Testing::TempDir straightDir;
    const ProgramRun paused = RunScript(std::string(START_PLAY) +
                                            "pause\n"
                                            "wait-seconds 30\n"
                                            "resume\n"
                                            "wait-seconds 20\n"
                                            "tap-button resume\n"
                                            "wait-event result\n",
                                        pausedDir);
    const ProgramRun straight =
        RunScript(std::string(START_PLAY) + "wait-event result\n", straightDir);
    ASSERT_EQ(paused.status, EXIT_OK);
    ASSERT_EQ(straight.status, EXIT_OK);

    // From the pause until the next frame runs only the app's own call-backs and the menu are
    // heard (the pause, the menu opening by itself, the music held and resumed, the social SDK
    // told of the return, the menu's Resume and the app's), all stamped with the frame it left;
    // the game itself is silent, the 20 s back in the foreground included.
    Events game;
    Events away;
    int pauseFrame = -1;
    bool isAway = false;
    for (const auto& event : paused.events) {
        if (event["event"] == "app" && event["paused"].get<bool>()) {
            isAway = true;
            pauseFrame = event["frame"].get<int>();
        }
        if (isAway && event["frame"].get<int>() > pauseFrame) {
            isAway = false;
        }
        if (isAway) {
            EXPECT_EQ(event["frame"].get<int>(), pauseFrame) << event.dump();
            if (event["event"] != "sdk" && event["event"] != "music") {
                away.push_back(event);
            }
            continue;
        }
        game.push_back(event);
    }
    EXPECT_GT(pauseFrame, 0);
    // What each event says, its clock left out.
    const auto said = [](const nlohmann::ordered_json& event) {
        nlohmann::json fields = nlohmann::json::parse(event.dump());
        fields.erase("frame");
        fields.erase("time");
        return fields;
    };
    ASSERT_EQ(away.size(), 4u);
    EXPECT_EQ(said(away[0]), (nlohmann::json{{"event", "app"}, {"paused", true}}));
    EXPECT_EQ(said(away[1]),
              (nlohmann::json{{"event", "pause-menu"}, {"op", "open"}, {"by", "platform"}}));
    EXPECT_EQ(said(away[2]), (nlohmann::json{{"event", "pause-menu"}, {"op", "resume"}}));
    EXPECT_EQ(said(away[3]), (nlohmann::json{{"event", "app"}, {"paused", false}}));
    ASSERT_FALSE(game.empty());
    // The result's frame ends with the state hash that every result brings.
    ASSERT_GE(game.size(), 2u);
    EXPECT_EQ(game[game.size() - 2]["event"], "result");
    EXPECT_EQ(game.back()["event"], "state-hash");
    // Frame for frame and bit for bit the run without the pause.
    ASSERT_EQ(game.size(), straight.events.size());
    for (std::size_t i = 0; i < game.size(); ++i) {
        ASSERT_EQ(game[i], straight.events[i]) << "event " << i;
    }
}

TEST(PauseRunTest, WaitsCountFramesAndSecondsWhilePaused) {
    Testing::TempDir temp;
    const ProgramRun run = RunScript(
        "wait-frames 10\npause\nwait-frames 50\nwait-seconds 1\nresume\nwait-frames 5\n", temp);
    ASSERT_EQ(run.status, EXIT_OK);
    std::vector<std::pair<bool, int>> apps;
    for (const auto& event : run.events) {
        if (event["event"] == "app") {
            apps.emplace_back(event["paused"].get<bool>(), event["frame"].get<int>());
        }
    }
    // Paused after frame 10 and back at the same frame: the 110 turns in between ran none.
    EXPECT_EQ(apps, (std::vector<std::pair<bool, int>>{{true, 10}, {false, 10}}));
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back()["frame"].get<int>(), 16);
}
