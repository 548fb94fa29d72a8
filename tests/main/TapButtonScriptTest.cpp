/*
 * Tests the tap-button script command, from its parsing to its effect in the real program.
 * RunProgram writes the script beside the data folder, runs the binary with a limit of 3000 frames
 * and returns the status with the parsed trace, which ProgramRun then searches. State carries over
 * between two runs only when they are given the same data folder. A name that can't be tapped is
 * expected to end the run with status 1 and an error in the trace.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"
#include "main/RunnerScript.h"

using namespace Glassfall;

namespace {

struct ProgramRun {
    // Starts at -1 so that a run whose status was never filled in can't pass for a success.
    int status = -1;
    std::vector<nlohmann::ordered_json> events;

    int Count(const std::string& name) const {
        int count = 0;
        for (const auto& event : events) {
            count += event["event"] == name ? 1 : 0;
        }
        return count;
    }
    // Returns a pointer into events, or null if no event has that name. It is good only while this
    // object lives and its list is unchanged, so keep the run in a variable before using the
    // result.
    const nlohmann::ordered_json* Last(const std::string& name) const {
        const nlohmann::ordered_json* last = nullptr;
        for (const auto& event : events) {
            if (event["event"] == name) {
                last = &event;
            }
        }
        return last;
    }
    bool LoggedError(const std::string& fragment) const {
        for (const auto& event : events) {
            // Looks at the trace and not at stderr: log lines appear there as events with a level
            // and a text, and part of the text is enough.
            if (event["event"] == "log" && event["level"] == "error" &&
                event["text"].get<std::string>().find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// The real program with a script; its trace on stdout, the log on stderr dropped.
ProgramRun RunProgram(const std::filesystem::path& data, const std::string& script) {
    // The script goes into the data folder's parent, which has to exist already because ofstream
    // makes no folders. A second run with the same data overwrites the first one's script.
    const auto path = data.parent_path() / "script.txt";
    std::ofstream(path) << script;
    const Testing::ProgramOutput output =
        Testing::RunProgram("--headless --trace --frames 3000 --data-dir " + data.string() +
                                " --script " + path.string(),
                            data.parent_path().string());
    ProgramRun run;
    run.status = output.status;
    run.events = output.Events();
    return run;
}

// Put in front of a script so that its first tap comes after Home was reached and the fade has
// ended.
constexpr const char* AT_HOME =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n";

}  // namespace

TEST(TapButtonScriptTest, TheLineTakesOneName) {
    // No name and two names are both refused, with the same usage text.
    for (const char* bad : {"tap-button\n", "tap-button start sound\n"}) {
        ScriptError error;
        std::istringstream in(bad);
        EXPECT_FALSE(RunnerScript::Parse(in, error).has_value()) << bad;
        EXPECT_NE(error.message.find("tap-button NAME"), std::string::npos) << error.message;
    }
    ScriptError error;
    std::istringstream in("tap-button vibration\n");
    const auto script = RunnerScript::Parse(in, error);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->Commands()[0].kind, ScriptCommand::Kind::TapButton);
    // The button's name is kept in eventName, so code that reads that field has to look at kind
    // first.
    EXPECT_EQ(script->Commands()[0].eventName, "vibration");
}

TEST(TapButtonScriptTest, TheSwitchesFlipAndSaveWithoutStartingPlayAndHoldInTheNextRun) {
    Testing::TempDir temp;
    const auto data = temp.Path() / "data";
    // Each switch is followed by its own wait for a save, so the second tap comes only after the
    // first change was stored. The 30 frames at the end leave time for an unwanted start of play
    // to show in the trace.
    const ProgramRun first = RunProgram(data, std::string(AT_HOME) +
                                                  "tap-button sound\n"
                                                  "wait-event save\n"
                                                  "tap-button vibration\n"
                                                  "wait-event save\n"
                                                  "wait-frames 30\n");
    ASSERT_EQ(first.status, 0);
    // Exactly two: one save for each switch and none besides.
    EXPECT_EQ(first.Count("save"), 2);
    ASSERT_NE(first.Last("save"), nullptr);
    EXPECT_EQ((*first.Last("save"))["isSoundOn"], false);
    EXPECT_EQ((*first.Last("save"))["isVibrationOn"], false);
    // The last state is still Home, so neither tap went through to whatever starts the match.
    EXPECT_EQ((*first.Last("state"))["state"], "Home");

    // The next run starts with both off, and a start tap plays without a vibration.
    const ProgramRun second = RunProgram(data, std::string(AT_HOME) +
                                                   "tap-button start\n"
                                                   "wait-event state state=Playing\n"
                                                   "tap-tile 10 10\n"
                                                   "wait-event shot\n");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.Count("shot"), 1);
    // This says something only because a shot was fired, which the line before makes sure of.
    EXPECT_EQ(second.Count("vibrate"), 0);
}

TEST(TapButtonScriptTest, ContinueTapsTheResultViewThatShows) {
    Testing::TempDir temp;
    // No shot is fired, so the match is lost by waiting. That has to happen, with the three
    // seconds and the reload after it, within the 3000 frames of RunProgram.
    const ProgramRun run = RunProgram(temp.Path() / "data", std::string(AT_HOME) +
                                                                "tap-button start\n"
                                                                "wait-event state state=Playing\n"
                                                                "wait-event result outcome=lose\n"
                                                                "wait-seconds 3\n"
                                                                "tap-button continue\n"
                                                                "wait-event stage\n");
    ASSERT_EQ(run.status, 0);
    // One stage event comes from the first load and one from the tap on continue.
    EXPECT_EQ(run.Count("stage"), 2);  // the same stage loaded again
}

TEST(TapButtonScriptTest, AnUnknownOrHiddenButtonEndsTheRunWithAnError) {
    // The first name exists nowhere, while the other two are real buttons tapped at the wrong
    // time: continue on the home view and sound during play. The two kinds get different messages.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"tap-button settings\n", "no button 'settings'"},
        {"tap-button continue\n", "'continue' does not show"},
        {"tap-button start\nwait-event state state=Playing\ntap-button sound\n",
         "'sound' does not show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh folder for each case, so nothing saved by one can change what the next one
        // shows.
        Testing::TempDir temp;
        const ProgramRun run = RunProgram(temp.Path() / "data", std::string(AT_HOME) + c.script);
        // Status 1 is a failure during the run; a script that can't be parsed ends with the usage
        // status before anything starts.
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.LoggedError(c.error));
    }
    // Before the match is loaded there is no UI to tap.
    Testing::TempDir temp;
    // AT_HOME is left out on purpose, so the tap is the very first thing the script does.
    const ProgramRun early = RunProgram(temp.Path() / "data", "tap-button start\n");
    EXPECT_EQ(early.status, 1);
    EXPECT_TRUE(early.LoggedError("needs a match"));
}
