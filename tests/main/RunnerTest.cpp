/*
 * Tests the script language and the headless runner that carries it out. The parser tests feed
 * text straight to RunnerScript and look at the error or the parsed commands. The runner tests go
 * through RunScript, which parses, runs the engine's test scene inside this process and hands back
 * the exit status with the trace as parsed events. Frame numbers in those events are compared
 * exactly, so they depend on the runner's fixed step. The last test starts the real program to
 * check its exit codes and messages.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/ProgramRun.h"
#include "main/RunnerScript.h"

using namespace Glassfall;

namespace {

// On bad text the result is empty and error holds the line and the message.
std::optional<RunnerScript> ParseText(const std::string& text, ScriptError& error) {
    std::istringstream in(text);
    return RunnerScript::Parse(in, error);
}

std::vector<nlohmann::ordered_json> ParseLines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The throw makes the test fail, so every caller also checks that the trace is nothing but
        // JSON lines.
        lines.push_back(nlohmann::ordered_json::parse(line));  // throws on a bad line
    }
    return lines;
}

struct RunResult {
    int status;
    std::vector<nlohmann::ordered_json> events;
};

// Two calls with the same temp share one data folder, so the second run starts with whatever the
// first one stored there.
RunResult RunScript(const std::string& text, const Testing::TempDir& temp,
                    std::optional<long long> frames = std::nullopt) {
    ScriptError error;
    auto script = ParseText(text, error);
    EXPECT_TRUE(script.has_value()) << error.line << ": " << error.message;
    RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.seed = 5;
    options.frames = frames;
    options.dataDir = temp.Path() / "data";
    // These runs poke at the engine through its own test scene, not the app.
    options.scene = "EngineTest";
    // The trace is collected in memory, which is why these runs need no output file and no child
    // process.
    std::ostringstream out;
    const int status = RunHeadless(options, &*script, out);
    return {status, ParseLines(out.str())};
}

// Runs the real program; returns its exit status and what it wrote on stderr.
std::pair<int, std::string> RunProgram(const std::string& arguments) {
    // The folder for the program's output goes away on return; the status and the text are handed
    // back by value.
    const Testing::TempDir logs;
    const Testing::ProgramOutput output = Testing::RunProgram(arguments, logs.Path().string());
    return {output.status, output.err};
}

}  // namespace

TEST(RunnerScriptTest, BadLinesNameTheirLineNumber) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"wait-frames 1\nfly 2 3\n", 2, "unknown command 'fly'"},
        {"# comment\n\nwait-frames -1\n", 3, "frame count"},
        {"wait-frames\n", 1, "wait-frames N"},
        {"tap 10\n", 1, "tap X Y"},
        {"down 1 two\n", 1, "screen point"},
        {"wait-seconds nan\n", 1, "seconds"},
        {"wait-event\n", 1, "wait-event NAME"},
        {"wait-event state =Home\n", 1, "key=value"},
        {"quit now\n", 1, "quit"},
        {"tap 1 2 1\n", 1, "tap X Y"},
        {"down 1 2 10\n", 1, "finger from 0 to 9"},
        {"up 1 2 -1\n", 1, "finger from 0 to 9"},
        // Numbers past the float range would turn infinite on the way to the screen.
        {"tap 1e39 0\n", 1, "screen point"},
        {"wait-frames 1\ndown 0 -1e39\n", 2, "screen point"},
        {"move 3.5e38 1\n", 1, "screen point"},
        {"up 1 -3.5e38\n", 1, "screen point"},
        {"wait-seconds 1e39\n", 1, "seconds"},
    };
    for (const Case& c : cases) {
        ScriptError error;
        // One bad line refuses the whole script, even when the lines before it are good.
        EXPECT_FALSE(ParseText(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
    }
    ScriptError error;
    // The text after # is dropped, so "# aim" neither adds a command nor counts as a further
    // argument to tap.
    auto script = ParseText("tap 1.5 2 # aim\nwait-event state state=Home stageId=2\n", error);
    ASSERT_TRUE(script.has_value());
    ASSERT_EQ(script->Commands().size(), 2u);
    EXPECT_EQ(script->Commands()[0].x, 1.5f);
    // Only the key=value pairs are counted; the event's name, state, is not one of them.
    EXPECT_EQ(script->Commands()[1].eventFields.size(), 2u);
    // A second finger is named after the point; the first is the default.
    script = ParseText("down 3 4 1\nmove 5 6\n", error);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->Commands()[0].finger, 1);
    EXPECT_EQ(script->Commands()[1].finger, 0);
    // The largest floats still pass.
    script = ParseText("tap 3.4e38 -3.4e38\nwait-seconds 3.4e38\n", error);
    ASSERT_TRUE(script.has_value()) << error.message;
    EXPECT_EQ(script->Commands()[0].x, 3.4e38f);
    EXPECT_EQ(script->Commands()[0].y, -3.4e38f);
}

TEST(RunnerScriptTest, EventFieldsMatchAsUnquotedJson) {
    ScriptError error;
    auto script = ParseText("wait-event shot tile=[2,3] reload=false state=Home\n", error);
    ASSERT_TRUE(script.has_value());
    const ScriptCommand& wait = script->Commands()[0];
    // The numbers, the array and the boolean are real JSON values here, while the script holds
    // only text. The string must match without its quotes: state=Home, not state="Home".
    const nlohmann::ordered_json hit = {
        {"event", "shot"}, {"tile", {2, 3}}, {"reload", false}, {"state", "Home"}};
    EXPECT_TRUE(EventMatches(hit, wait));
    nlohmann::ordered_json other = hit;
    // The same numbers in another order are another tile.
    other["tile"] = {3, 2};
    EXPECT_FALSE(EventMatches(other, wait));
    other = hit;
    // A field that the script asks for but the event lacks counts as a mismatch.
    other.erase("reload");
    EXPECT_FALSE(EventMatches(other, wait));
    other = hit;
    // All the fields still agree here, so the event's name alone decides.
    other["event"] = "sink";
    EXPECT_FALSE(EventMatches(other, wait));
}

TEST(HeadlessRunnerTest, ScriptedTapAndWaitsProduceATraceOfJsonLines) {
    Testing::TempDir temp;
    const RunResult result = RunScript(
        "wait-frames 2\ntap 100 200\nwait-event heartbeat beat=1\nwait-seconds 0.5\n", temp);
    EXPECT_EQ(result.status, EXIT_OK);
    ASSERT_FALSE(result.events.empty());
    // Stays at -1 if the touch never shows up, which then fails the exact checks below.
    long long began = -1;
    long long ended = -1;
    for (const auto& event : result.events) {
        ASSERT_TRUE(event.contains("frame") && event.contains("time") && event.contains("event"));
        if (event["event"] == "touch" && event["phase"] == "began") {
            began = event["frame"];
            EXPECT_EQ(event["x"], 100.0);
        }
        if (event["event"] == "touch" && event["phase"] == "ended") {
            ended = event["frame"];
        }
    }
    EXPECT_EQ(result.events.front()["event"], "scene");
    EXPECT_EQ(result.events.front()["name"], "EngineTest");
    EXPECT_EQ(began, 3);  // two frames waited, then the tap's first frame
    // A tap takes two frames: the finger goes down in one and lifts in the next.
    EXPECT_EQ(ended, began + 1);
    // The beat comes at one second; half a second later, plus the closing frame, the run ends.
    const auto& last = result.events.back();
    // Nothing more is traced during the last half second, so the beat is still the final event
    // although the run goes on after it.
    EXPECT_EQ(last["event"], "heartbeat");
    EXPECT_EQ(last["frame"], 61);
}

TEST(HeadlessRunnerTest, WaitSeenAlsoTakesAnEventThatCameBeforeItsLine) {
    Testing::TempDir temp;
    // The first beat comes at one second, while the script still waits out two.
    const RunResult seen =
        RunScript("wait-seconds 2\nwait-seen heartbeat beat=1\nwait-frames 1\n", temp, 400);
    EXPECT_EQ(seen.status, EXIT_OK);
    ASSERT_FALSE(seen.events.empty());
    // Two seconds are about 120 frames, so this bound shows that wait-seen was satisfied at once
    // and did not sit until a later beat or the limit of 400.
    EXPECT_LE(seen.events.back()["frame"].get<int>(), 123);
    // wait-event only takes what comes after it: beat 1 never comes again.
    const RunResult after =
        RunScript("wait-seconds 2\nwait-event heartbeat beat=1\nwait-frames 1\n", temp, 400);
    // The same script with wait-event uses up all 400 frames, which is what sets the two commands
    // apart.
    EXPECT_EQ(after.status, EXIT_FRAMES_EXHAUSTED);
}

TEST(HeadlessRunnerTest, TapsReachTheUiAndTheWorldThroughTheCamera) {
    Testing::TempDir temp;
    // The button sits in the top-left corner; the crate fills the middle of the view. Taps in a
    // row each lift before the next one lands, and a wait right after a tap sees its first frame.
    const RunResult result = RunScript(
        "tap 100 60\ntap 100 60\nwait-event click name=Button\ntap 360 640\n"
        "wait-event hit object=Crate\ntap 20 1200\nwait-event miss\n",
        temp, 60);
    EXPECT_EQ(result.status, EXIT_OK);
    int clicks = 0;
    for (const auto& event : result.events) {
        // The script's own wait is content with one click; the count makes sure that the second of
        // the two quick taps was not lost.
        clicks += event["event"] == "click" ? 1 : 0;
        EXPECT_NE(event["event"], "log") << event.dump();
    }
    EXPECT_EQ(clicks, 2);
}

TEST(HeadlessRunnerTest, AWaitThatNeverEndsRunsOutOfFrames) {
    Testing::TempDir temp;
    EXPECT_EQ(RunScript("wait-event never\n", temp, 30).status, EXIT_FRAMES_EXHAUSTED);
    // The same limit of 30 does no harm to a script that finishes before it.
    EXPECT_EQ(RunScript("wait-frames 5\n", temp, 30).status, EXIT_OK);
    // No frame limit is passed here: quit has to end the run before the endless wait is reached.
    EXPECT_EQ(RunScript("quit\nwait-event never\n", temp).status, EXIT_OK);
}

TEST(HeadlessRunnerTest, TheProgramRefusesBadInputWithStatusTwo) {
    Testing::TempDir temp;
    const auto script = temp.Path() / "bad.txt";
    std::ofstream(script) << "wait-frames 1\n\nspin 3\n";
    auto [status, output] = RunProgram("--headless --script " + script.string());
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_NE(output.find("bad.txt:3: unknown command 'spin'"), std::string::npos) << output;
    std::ofstream(script, std::ios::trunc) << "tap 1e39 0\n";
    std::tie(status, output) = RunProgram("--headless --script " + script.string());
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_NE(output.find("bad.txt:1: not a screen point: '1e39 0'"), std::string::npos) << output;

    std::tie(status, output) = RunProgram("--headless --no-such-option");
    EXPECT_EQ(status, EXIT_USAGE);
    std::tie(status, output) = RunProgram("--headless --screen 12by40");
    EXPECT_EQ(status, EXIT_USAGE);
    EXPECT_NE(output.find("--screen"), std::string::npos);
    std::tie(status, output) = RunProgram("--help");
    EXPECT_EQ(status, EXIT_OK);
}
