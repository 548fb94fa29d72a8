#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/RunnerScript.h"

namespace Testing {

// A headless run of the game in this process: its exit status and its trace.
struct ScriptRun {
    int status = -1;
    std::vector<nlohmann::ordered_json> events;
};

// Runs the script `text` headless with the trace on, seed 7 and a data folder in `temp`, for at
// most 20,000 frames.
inline ScriptRun RunScriptInProcess(const std::string& text, const TempDir& temp) {
    Glassfall::ScriptError error;
    std::istringstream in(text);
    const auto script = Glassfall::RunnerScript::Parse(in, error);
    EXPECT_TRUE(script.has_value()) << error.message;
    Glassfall::RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.seed = 7;
    options.dataDir = temp.Path() / "data";
    options.assetsDir = std::filesystem::path(GLASSFALL_BINARY).parent_path() / "assets";
    options.frames = 20000;
    std::ostringstream out;
    ScriptRun run;
    run.status = Glassfall::RunHeadless(options, &*script, out);
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        run.events.push_back(nlohmann::ordered_json::parse(line));
    }
    return run;
}

}  // namespace Testing
