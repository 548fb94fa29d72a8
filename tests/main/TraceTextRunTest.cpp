/*
 * Runs the program headless on a stage table holding an id that is not valid UTF-8, once without
 * and once with the trace. Both runs share one temporary folder and must end with the same failure
 * status and an error in the log that names the table. Only the traced run goes on to have its
 * stdout parsed line by line.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/ProgramRun.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string trace;
    std::string log;
};

// Runs the real program with its trace on stdout and its log on stderr kept apart.
ProgramRun RunProgram(const std::string& arguments, const std::filesystem::path& folder) {
    const Testing::ProgramOutput output = Testing::RunProgram(arguments, folder.string());
    return {output.status, output.out, output.err};
}

TEST(TraceTextRunTest, AStageTableIdThatIsNotUtf8EndsTheRunTheSameWithAndWithoutTheTrace) {
    Testing::TempDir temp;
    const std::filesystem::path table = temp.Path() / "assets/Common/Data/StageData";
    std::filesystem::create_directories(table);
    // 0xFF and 0xFE occur in no UTF-8 text. The unnamed stream closes at the end of this
    // statement, so the file is complete before the program starts.
    std::ofstream(table / "StageData.csv", std::ios::binary) << "id,name\n1,One\n\xFF\xFE,Two\n";
    const std::string common = "--headless --frames 120 --data-dir " +
                               (temp.Path() / "data").string() + " --assets-dir " +
                               (temp.Path() / "assets").string();

    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "with --trace" : "without --trace");
        const ProgramRun run = RunProgram(common + (traced ? " --trace" : ""), temp.Path());
        EXPECT_EQ(run.status, Glassfall::EXIT_FAILURE_RUN);
        EXPECT_NE(run.log.find("[error]"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("StageData"), std::string::npos) << run.log;
        if (!traced) {
            // Without the flag, stdout must stay empty, so there is nothing to parse.
            EXPECT_EQ(run.trace, "");
            continue;
        }
        // Every line is JSON, and the error reached the trace with the bad bytes replaced.
        bool logged = false;
        std::istringstream lines(run.trace);
        std::string line;
        while (std::getline(lines, line)) {
            const auto event = nlohmann::ordered_json::parse(line);  // throws on invalid UTF-8
            // The tests short-circuit, so "level" is read only from log events and "text" only
            // from errors among them; EF BF BD is U+FFFD, the replacement character.
            logged |= event["event"] == "log" && event["level"] == "error" &&
                      event["text"].get<std::string>().find("\xEF\xBF\xBD") != std::string::npos;
        }
        // One matching line is enough; an empty trace fails here, since the loop never ran.
        EXPECT_TRUE(logged) << run.trace;
    }
}

}  // namespace
