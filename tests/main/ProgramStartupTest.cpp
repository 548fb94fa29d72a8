/*
 * Checks how the program starts, once from a fresh data folder and once without its stage table.
 * The first test runs the real binary through the shell and boils its trace down to an ordered
 * list of milestones. The second calls the headless runner inside the test process, with the trace
 * going to a string stream, and expects an early failure.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/ProgramRun.h"

using namespace Glassfall;
using Strings = std::vector<std::string>;

namespace {

struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::ordered_json> events;
};

std::vector<nlohmann::ordered_json> ParseLines(const std::string& text) {
    std::vector<nlohmann::ordered_json> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        events.push_back(nlohmann::ordered_json::parse(line));  // throws on a bad line
    }
    return events;
}

// Runs the real program; its trace comes on stdout.
ProgramRun RunProgramTrace(const std::string& arguments) {
    // The folder takes the stderr file and must outlive the run; the output is already in memory
    // when it goes.
    const Testing::TempDir logs;
    const Testing::ProgramOutput output = Testing::RunProgram(arguments, logs.Path().string());
    return {output.status, output.Events()};
}

// "scene load Boot", "fade show end", "bootstrap", ...: the start-up milestones in order.
Strings Milestones(const std::vector<nlohmann::ordered_json>& events) {
    // Other kinds of event are dropped, so new ones in the trace do not disturb the comparison. A
    // fade event with direction "show" and phase "end" becomes "fade show end".
    Strings out;
    for (const auto& event : events) {
        const std::string name = event["event"];
        if (name == "bootstrap") {
            out.push_back(name);
        } else if (name == "scene") {
            out.push_back("scene " + event["op"].get<std::string>() + " " +
                          event["name"].get<std::string>());
        } else if (name == "fade") {
            out.push_back("fade " + event["direction"].get<std::string>() + " " +
                          event["phase"].get<std::string>());
        }
    }
    return out;
}

TEST(ProgramStartupTest, AHeadlessRunFromAFreshDataFolderStartsInOrder) {
    Testing::TempDir temp;
    // Only the parent folder exists at this point; the program has to make "fresh" itself.
    const std::filesystem::path data = temp.Path() / "fresh";
    const ProgramRun run =
        RunProgramTrace("--headless --trace --frames 80 --data-dir " + data.string());
    ASSERT_EQ(run.status, EXIT_OK);
    EXPECT_EQ(
        Milestones(run.events),
        (Strings{"scene primary Boot", "bootstrap", "scene load Boot", "fade show start",
                 "fade show end", "fade hide start", "scene load Loading",
                 "scene secondary Loading", "fade hide end", "scene load Ingame",
                 "scene unload Boot", "scene primary Ingame", "fade show start", "fade show end",
                 "scene unload Loading", "fade hide start", "fade hide end"}));

    // Each fade lasts 0.2 s of the virtual clock.
    double started = 0.0;
    // One start time is enough because the list above has each fade end before the next begins. A
    // fade that starts at 1.0 must end at 1.2, give or take rounding.
    for (const auto& event : run.events) {
        if (event["event"] == "fade") {
            if (event["phase"] == "start") {
                started = event["time"];
            } else {
                EXPECT_NEAR(event["time"].get<double>() - started, 0.2, 1e-9);
            }
        }
        // A clean start writes no log event of any level.
        EXPECT_NE(event["event"], "log") << event.dump();
    }
    for (const auto& event : run.events) {
        // The milestones already require exactly one bootstrap, so this check cannot pass by
        // finding none.
        if (event["event"] == "bootstrap") {
            EXPECT_EQ(event["stageId"], 1);  // a first run
        }
    }
}

TEST(ProgramStartupTest, AMissingStageTableEndsTheRunWithAFailure) {
    Testing::TempDir temp;
    // The assets folder exists but is empty, so the fault is the missing table and not a missing
    // folder.
    std::filesystem::create_directories(temp.Path() / "assets");
    RunnerOptions options;
    options.headless = true;
    options.trace = true;
    // Set far above the frame where the run should stop, so that reaching the limit shows up in
    // the last check.
    options.frames = 120;
    options.dataDir = temp.Path() / "data";
    options.assetsDir = temp.Path() / "assets";
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(options, nullptr, out), EXIT_FAILURE_RUN);
    const auto events = ParseLines(out.str());
    bool named = false;
    for (const auto& event : events) {
        // The failure has to come before the first fade begins.
        EXPECT_NE(event["event"], "fade");
        named |= event["event"] == "log" && event["level"] == "error" &&
                 event["text"].get<std::string>().find("StageData") != std::string::npos;
    }
    EXPECT_TRUE(named);
    // It stopped in the frame that found the fault, not at the frame limit.
    ASSERT_FALSE(events.empty());
    // The last event carries the frame the run ended in: 1, against a limit of 120.
    EXPECT_EQ(events.back()["frame"], 1);
}

}  // namespace
