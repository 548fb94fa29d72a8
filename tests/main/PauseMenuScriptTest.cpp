#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

namespace {

constexpr const char* START_PLAY =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap-button start\n"
    "wait-event state state=Playing\n";

struct ScriptRun {
    Testing::ProgramOutput output;
    std::vector<nlohmann::ordered_json> events;

    // The events named `name`, each as "field=value ..." of its own fields (clock left out).
    std::vector<std::string> Said(const std::string& name) const {
        std::vector<std::string> said;
        for (const auto& event : events) {
            if (event["event"] != name) {
                continue;
            }
            std::string text;
            for (const auto& [key, value] : event.items()) {
                if (key != "frame" && key != "time" && key != "event") {
                    text += (text.empty() ? "" : " ") + key + "=" +
                            (value.is_string() ? value.get<std::string>() : value.dump());
                }
            }
            said.push_back(text);
        }
        return said;
    }
    int Count(const std::string& name) const { return static_cast<int>(Said(name).size()); }
};

ScriptRun RunScript(const Testing::TempDir& temp, const std::string& script,
                    const std::string& options = "") {
    const auto path = temp.Path() / "script.txt";
    std::ofstream(path) << script;
    ScriptRun run;
    run.output = Testing::RunProgram(
        fmt::format("--headless --trace --frames 4000 --seed 3 --data-dir {} --script {} {}",
                    (temp.Path() / "data").string(), path.string(), options),
        temp.Path().string());
    run.events = run.output.Events();
    return run;
}

}  // namespace

// Every entry of the menu by script, in one run: the pause button, the two switches, How to
// play and back, Resume, Restart straight into the same stage, Home to its home view.
TEST(PauseMenuScriptTest, ThePauseButtonAndEveryMenuEntryDoWhatTheySay) {
    Testing::TempDir temp;
    const ScriptRun run = RunScript(temp, std::string(START_PLAY) +
                                              "wait-seconds 0.5\n"
                                              "tap-button pause\n"
                                              "tap-button menu-sound\n"
                                              "wait-event save\n"
                                              "tap-button menu-vibration\n"
                                              "wait-event save isVibrationOn=false\n"
                                              "tap-button how-to-play\n"
                                              "wait-event lesson\n"
                                              "tap-button lesson-skip\n"
                                              "tap-button resume\n"
                                              "wait-seconds 0.5\n"
                                              "tap-button pause\n"
                                              "tap-button restart\n"
                                              "wait-event state state=Playing\n"
                                              "tap-button pause\n"
                                              "tap-button home\n"
                                              "wait-event state state=Home\n"
                                              "wait-seconds 2\n");
    ASSERT_EQ(run.output.status, 0) << run.output.err;
    EXPECT_EQ(run.Said("pause-menu"),
              (std::vector<std::string>{"op=open by=button", "op=howToPlay", "op=open by=lesson",
                                        "op=resume", "op=open by=button", "op=restart",
                                        "op=open by=button", "op=home"}));
    EXPECT_EQ(run.Said("lesson"), (std::vector<std::string>{"op=step step=1", "op=skip step=1"}));
    EXPECT_EQ(run.Said("save"),
              (std::vector<std::string>{"stageId=1 isSoundOn=false isVibrationOn=true",
                                        "stageId=1 isSoundOn=false isVibrationOn=false",
                                        // the lesson seen, saved with the rest
                                        "stageId=1 isSoundOn=false isVibrationOn=false"}));
    // Restart plays the stage at once; Home waits on its home view. Never a result.
    EXPECT_EQ(run.Said("state"),
              (std::vector<std::string>{"state=Home", "state=Playing", "state=Home",
                                        "state=Playing", "state=Home"}));
    EXPECT_EQ(run.Said("stage").size(), 3u);
    for (const std::string& stage : run.Said("stage")) {
        EXPECT_EQ(stage.rfind("stageId=1 ", 0), 0u) << stage;
    }
    EXPECT_EQ(run.Count("result"), 0);
    EXPECT_EQ(run.Said("app"),
              (std::vector<std::string>{"paused=true", "paused=false", "paused=true",
                                        "paused=false", "paused=true", "paused=false"}));
}

// The lesson shows in a headless run only with --lesson, so that older scripts keep their
// meaning; with it, it shows on the first play of stage 1 and never again once through.
TEST(PauseMenuScriptTest, TheLessonShowsOnlyWhenAskedAndOnlyOnce) {
    Testing::TempDir temp;
    const std::string play = std::string(START_PLAY) + "wait-seconds 1\n";
    EXPECT_EQ(RunScript(temp, play).Count("lesson"), 0);

    const ScriptRun first = RunScript(temp,
                                      std::string(START_PLAY) +
                                          "tap-button lesson-next\n"
                                          "tap-button lesson-next\n"
                                          "tap-button lesson-next\n"
                                          "wait-event lesson op=done\n"
                                          "tap-tile 9 4\n"
                                          "wait-event shot\n",
                                      "--lesson");
    ASSERT_EQ(first.output.status, 0) << first.output.err;
    EXPECT_EQ(first.Said("lesson"), (std::vector<std::string>{"op=step step=1", "op=step step=2",
                                                              "op=step step=3", "op=done step=3"}));
    EXPECT_EQ(RunScript(temp, play, "--lesson").Count("lesson"), 0) << "shown a second time";
}

// The menu's buttons only exist where it shows: a script that taps one elsewhere is told.
TEST(PauseMenuScriptTest, AMenuButtonThatDoesNotShowEndsTheRunWithAnError) {
    Testing::TempDir temp;
    for (const char* line : {"tap-button resume\n", "tap-button lesson-next\n"}) {
        const ScriptRun run = RunScript(temp, std::string(START_PLAY) + line);
        EXPECT_EQ(run.output.status, 1) << line;
        EXPECT_NE(run.output.out.find("does not show now"), std::string::npos) << line;
    }
}

// The back key (Esc on a desktop) pauses a match in play under the menu and resumes it; on the
// home view it has nothing to pause. A recorded run plays its presses back the same.
TEST(PauseMenuScriptTest, TheBackKeyOpensTheMenuInPlayAndResumesItAndReplays) {
    Testing::TempDir temp;
    const auto record = temp.Path() / "back.replay";
    const ScriptRun run = RunScript(temp,
                                    "wait-event state state=Home\n"
                                    "wait-event fade direction=hide phase=end\n"
                                    "back\n"
                                    "wait-frames 5\n"
                                    "tap-button start\n"
                                    "wait-event state state=Playing\n"
                                    "wait-seconds 0.5\n"
                                    "back\n"
                                    "wait-event pause-menu op=open\n"
                                    "wait-seconds 3\n"
                                    "back\n"
                                    "wait-event pause-menu op=resume\n"
                                    "wait-event result\n",
                                    "--record " + record.string());
    ASSERT_EQ(run.output.status, 0) << run.output.err;
    EXPECT_EQ(run.Said("pause-menu"), (std::vector<std::string>{"op=open by=back", "op=resume"}));
    EXPECT_EQ(run.Said("app"), (std::vector<std::string>{"paused=true", "paused=false"}));

    const Testing::ProgramOutput replayed =
        Testing::RunProgram("--headless --trace --replay " + record.string(), temp.Path().string());
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, run.output.out);
}
