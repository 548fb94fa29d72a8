#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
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

Events RunScript(const std::string& text, const Testing::TempDir& temp) {
    Testing::ScriptRun run = Testing::RunScriptInProcess(text, temp);
    EXPECT_EQ(run.status, EXIT_OK);
    return std::move(run.events);
}

}  // namespace

// The calm track plays on the home view and the tense one in play; the sound switch silences the
// music in the frame of its tap, going to the background holds it until the pause menu's Resume,
// and a result fades it out.
TEST(MusicRunTest, TheTrackFollowsTheViewsTheSwitchAndTheApp) {
    Testing::TempDir temp;
    const Events events = RunScript(
        "wait-event state state=Home\n"
        "wait-event fade direction=hide phase=end\n"
        "tap-button sound\n"
        "wait-frames 3\n"
        "tap-button sound\n"
        "wait-frames 3\n"
        "tap-button start\n"
        "wait-event state state=Playing\n"
        "wait-seconds 1\n"
        "pause\n"
        "wait-seconds 5\n"
        "resume\n"
        "tap-button resume\n"
        "wait-event result\n",
        temp);
    std::vector<std::string> music;
    std::vector<std::string> context;  // what the same frame also brought
    int lastFrame = -1;
    std::string frameNote;
    for (const auto& event : events) {
        const int frame = event["frame"].get<int>();
        if (frame != lastFrame) {
            frameNote.clear();
            lastFrame = frame;
        }
        const std::string name = event["event"].get<std::string>();
        if (name == "save") {
            frameNote = event["isSoundOn"].get<bool>() ? "sound on" : "sound off";
        } else if (name == "app") {
            frameNote = event["paused"].get<bool>() ? "away" : "back";
        } else if (name == "state") {
            frameNote = event["state"].get<std::string>();
        } else if (name == "music") {
            music.push_back(
                fmt::format("{} {}", event["op"].get<std::string>(), event["track"].get<int>()));
            context.push_back(frameNote);
        }
    }
    const std::vector<std::string> expected{"start 11", "pause 11", "resume 11", "stop 11",
                                            "start 12", "pause 12", "resume 12", "stop 12"};
    EXPECT_EQ(music, expected);
    const std::vector<std::string> expectedContext{
        "Home", "sound off", "sound on", "Playing", "Playing", "away", "back", "LoseResult"};
    EXPECT_EQ(context, expectedContext);
}
