/*
 * Checks scripted play from the parser up to whole matches. The parser test and the test without a
 * match run inside this process, while the match tests start the real program on a script file and
 * read its JSON trace back. Matches are judged by their shot, sink, enemy, result, save and stage
 * events and by the order and frames these carry. The stage reached is kept in the data folder, so
 * a second run on the same folder shows whether a win was saved.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/ProgramRun.h"
#include "main/RunnerScript.h"

using namespace Glassfall;

namespace {

// For runs in this process, whose trace is written to a string stream. Each line has to be a
// complete JSON value, so an empty line throws too and fails the test.
std::vector<nlohmann::ordered_json> ParseLines(const std::string& text) {
    std::vector<nlohmann::ordered_json> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        events.push_back(nlohmann::ordered_json::parse(line));  // throws on a bad line
    }
    return events;
}

struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::ordered_json> events;
};

// The real program with a script; its trace on stdout, the log on stderr dropped.
ProgramRun RunProgramScript(const Testing::TempDir& temp, const std::string& script) {
    // Each call overwrites the script but leaves the data folder alone, so a second call with the
    // same temp folder starts from what the first one saved.
    const auto path = temp.Path() / "script.txt";
    std::ofstream(path) << script;
    const Testing::ProgramOutput output =
        Testing::RunProgram("--headless --trace --frames 2000 --data-dir " +
                                (temp.Path() / "data").string() + " --script " + path.string(),
                            temp.Path().string());
    return {output.status, output.Events()};
}

// dump() writes without spaces, so a tile reads "[10,4]" and can be compared with plain strings.
std::string TileText(const nlohmann::ordered_json& event) {
    return event["tile"].dump();
}

}  // namespace

TEST(RunnerScriptTest, TapTileTakesTwoWholeCellCoordinates) {
    // The first and last cases have the wrong number of coordinates and get the usage text; the
    // middle two have the right number, but a fraction or a word in place of a whole one.
    const struct {
        const char* text;
        const char* fragment;
    } bad[] = {
        {"tap-tile 3\n", "tap-tile X Y"},
        {"tap-tile 1.5 2\n", "tile point"},
        {"tap-tile a b\n", "tile point"},
        {"tap-tile 1 2 3\n", "tap-tile X Y"},
    };
    for (const auto& c : bad) {
        ScriptError error;
        std::istringstream in(c.text);
        EXPECT_FALSE(RunnerScript::Parse(in, error).has_value()) << c.text;
        // Lines are counted from 1, and each text has its mistake on its first line.
        EXPECT_EQ(error.line, 1);
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
    }
    ScriptError error;
    // The parser keeps a negative or large coordinate as given and does not check it against a
    // board.
    std::istringstream in("tap-tile -1 20\n");
    auto script = RunnerScript::Parse(in, error);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->Commands()[0].kind, ScriptCommand::Kind::TapTile);
    EXPECT_EQ(script->Commands()[0].tileX, -1);
    EXPECT_EQ(script->Commands()[0].tileY, 20);
}

TEST(MatchScriptTest, AScriptThatShootsCellsGetsMatchingShotAndSinkEvents) {
    Testing::TempDir temp;
    // Through the shooting rules: a tap each, apart by more than the cool time. The four legs
    // of the stage-1 board cut the start area off from the goals with the fourth shot.
    const ProgramRun run = RunProgramScript(temp,
                                            "wait-event state state=Home\n"
                                            "wait-event fade direction=hide phase=end\n"
                                            "tap 360 900\n"
                                            "wait-event state state=Playing\n"
                                            "tap-tile 10 10\n"
                                            "wait-event shot tile=[10,10] bullets=5\n"
                                            "wait-seconds 0.4\n"
                                            "tap-tile 8 2        # goal floor: nothing\n"
                                            "wait-seconds 0.4\n"
                                            "tap-tile 9 4\n"
                                            "wait-seconds 0.4\n"
                                            "tap-tile 10 4\n"
                                            "wait-seconds 0.4\n"
                                            "tap-tile 13 4\n"
                                            "wait-seconds 0.4\n"
                                            "tap-tile 14 4\n"
                                            "wait-event sink cause=unreachable\n");
    ASSERT_EQ(run.status, EXIT_OK);
    std::vector<std::string> shots;
    std::vector<std::string> shotSinks;
    int unreachable = 0;
    // Lowered before each comparison, so the five shots must report 5, 4, 3, 2 and 1. One bullet
    // is left at the end, and no shot may report a reload.
    int bullets = 6;
    for (const auto& event : run.events) {
        // A tap-tile that cannot be carried out is logged as an error, as the test without a match
        // shows, so a log event here would mean that a step went wrong.
        EXPECT_NE(event["event"], "log") << event.dump();
        if (event["event"] == "shot") {
            shots.push_back(TileText(event));
            EXPECT_EQ(event["bullets"], --bullets);
            EXPECT_EQ(event["reload"], false);
        } else if (event["event"] == "sink" && event["cause"] == "shot") {
            shotSinks.push_back(TileText(event));
        } else if (event["event"] == "sink") {
            // Sinks caused by shots were taken by the branch above, so whatever arrives here must
            // be a cut-off cell.
            EXPECT_EQ(event["cause"], "unreachable");
            ++unreachable;
        }
    }
    const std::vector<std::string> expected = {"[10,10]", "[9,4]", "[10,4]", "[13,4]", "[14,4]"};
    // The tap on cell 8 2 must appear in neither list. Equal lists also show that each shot sank
    // its own cell once, in the order fired.
    EXPECT_EQ(shots, expected);
    EXPECT_EQ(shotSinks, expected);
    // The run ends one frame after the first cut-off sink: the whole region is in that frame.
    EXPECT_EQ(unreachable, 127);
}

TEST(MatchScriptTest, TapTileWithoutAMatchEndsTheRunWithAFailure) {
    Testing::TempDir temp;
    ScriptError error;
    // The tap comes after two frames, and the long wait behind it shows whether the run stops: had
    // it gone on, the last event could lie far beyond the frame checked at the end.
    std::istringstream in("wait-frames 2\ntap-tile 3 4\nwait-frames 100\n");
    const auto script = RunnerScript::Parse(in, error);
    ASSERT_TRUE(script.has_value());
    RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.dataDir = temp.Path() / "data";
    options.scene = "EngineTest";  // a scene without a match
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(options, &*script, out), EXIT_FAILURE_RUN);
    const auto events = ParseLines(out.str());
    bool named = false;
    for (const auto& event : events) {
        // The level and text are looked up only on log events, because the && stops before them on
        // events that may not have those keys.
        named |= event["event"] == "log" && event["level"] == "error" &&
                 event["text"].get<std::string>().find("tap-tile 3 4") != std::string::npos;
    }
    EXPECT_TRUE(named);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was traced.
    ASSERT_FALSE(events.empty());
    EXPECT_LE(events.back()["frame"], 3);  // it stopped at once, not after the long wait
}

namespace {

// skip is lowered only on events with the right name, so 0 gives the first and 1 the second.
// Returns null when there are too few, which callers must check before they dereference. The
// pointer leads into run.events and is valid only while that run lives unchanged.
const nlohmann::ordered_json* FindEvent(const ProgramRun& run, const std::string& name,
                                        int skip = 0) {
    for (const auto& event : run.events) {
        if (event["event"] == name && skip-- == 0) {
            return &event;
        }
    }
    return nullptr;
}

int CountEvents(const ProgramRun& run, const std::string& name) {
    int count = 0;
    for (const auto& event : run.events) {
        count += event["event"] == name ? 1 : 0;
    }
    return count;
}

// Ends once the match is being played, so tap-tile lines can follow directly; without a match such
// a line would end the run with a failure.
constexpr const char* START_PLAY =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap 360 900\n"
    "wait-event state state=Playing\n";

// After the result, a tap on its view loads the next match; the run ends at its home view.
constexpr const char* GO_ON_AFTER_RESULT =
    "wait-seconds 2.5\n"
    "tap 360 900\n"
    "wait-event state state=Home\n";

}  // namespace

TEST(MatchScriptTest, CuttingTheLegsOfStageOneWinsItAndTheNextRunPlaysStageTwo) {
    Testing::TempDir temp;
    // The four legs cut the start area off before the enemies get there; everyone on it falls.
    const ProgramRun won = RunProgramScript(temp, std::string(START_PLAY) +
                                                      "tap-tile 9 4\n"
                                                      "wait-seconds 0.4\n"
                                                      "tap-tile 10 4\n"
                                                      "wait-seconds 0.4\n"
                                                      "tap-tile 13 4\n"
                                                      "wait-seconds 0.4\n"
                                                      "tap-tile 14 4\n"
                                                      "wait-event result\n" +
                                                      GO_ON_AFTER_RESULT);
    ASSERT_EQ(won.status, EXIT_OK);
    const auto* result = FindEvent(won, "result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ((*result)["outcome"], "win");
    EXPECT_EQ(CountEvents(won, "result"), 1);
    const auto* save = FindEvent(won, "save");
    ASSERT_NE(save, nullptr);
    // The save already names the stage to play next, not the one just won.
    EXPECT_EQ((*save)["stageId"], 2);
    // The first stage event is the load at the start of the run, so the one to check is the
    // second, loaded after the tap on the result view.
    const auto* next = FindEvent(won, "stage", 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)["pattern"], "Pattern_17x17_Easy4");
    // All five fall after the camera move; none reached a goal.
    int fallen = 0;
    for (const auto& event : won.events) {
        // Checked on every event of the run, so an enemy that reached a goal at any time, even
        // after the win, fails the test.
        EXPECT_FALSE(event["event"] == "enemy" && event["state"] == "Goal") << event.dump();
        fallen += event["event"] == "enemy" && event["state"] == "Falling" ? 1 : 0;
    }
    EXPECT_EQ(fallen, 5);

    // Same temp folder, new process: stage 2 can only come from the save. The script ends at the
    // first stage event, as no play is needed to see it.
    const ProgramRun again = RunProgramScript(temp, "wait-event stage\n");
    ASSERT_EQ(again.status, EXIT_OK);
    const auto* stage = FindEvent(again, "stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ((*stage)["stageId"], 2);
    EXPECT_EQ((*stage)["pattern"], "Pattern_17x17_Easy4");
}

TEST(MatchScriptTest, NeverShootingLosesAndTheStageStays) {
    Testing::TempDir temp;
    const ProgramRun lost = RunProgramScript(
        temp, std::string(START_PLAY) + "wait-event result\n" + GO_ON_AFTER_RESULT);
    ASSERT_EQ(lost.status, EXIT_OK);
    const auto* result = FindEvent(lost, "result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ((*result)["outcome"], "lose");
    EXPECT_EQ(FindEvent(lost, "save"), nullptr);
    // The first enemy at a goal decided it, in the frame after it got there.
    const nlohmann::ordered_json* goal = nullptr;
    for (const auto& event : lost.events) {
        // The null check keeps the earliest arrival, as other enemies may reach a goal later.
        if (goal == nullptr && event["event"] == "enemy" && event["state"] == "Goal") {
            goal = &event;
        }
    }
    ASSERT_NE(goal, nullptr);
    // If the first enemy arrives in frame 500, the result has to come in frame 501, neither in the
    // same frame nor later.
    EXPECT_EQ((*goal)["frame"].get<int>() + 1, (*result)["frame"].get<int>());
    // Then they all cheer.
    int cheering = 0;
    for (const auto& event : lost.events) {
        cheering += event["event"] == "enemy" && event["state"] == "WinMotion" ? 1 : 0;
    }
    EXPECT_EQ(cheering, 5);
    // The second load follows the tap on the result view. After a loss it must bring the same
    // stage and board again.
    const auto* replay = FindEvent(lost, "stage", 1);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ((*replay)["stageId"], 1);
    EXPECT_EQ((*replay)["pattern"], "Pattern_17x17_Easy3");
}
