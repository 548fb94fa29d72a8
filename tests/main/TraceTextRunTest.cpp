/*
 * Runs the real program on a stage table with broken UTF-8, once without and once with the trace,
 * and expects the same exit status and a logged error that names the table both times. The trace
 * comes through a pipe and the log through a file, because popen reads only one stream. The traced
 * run must also give valid JSON on every line.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string trace;
    std::string log;
};

// Runs the real program with its trace on stdout and its log on stderr kept apart.
ProgramRun RunProgram(const std::string& arguments, const std::filesystem::path& logFile) {
    const std::string command =
        std::string(GLASSFALL_BINARY) + " " + arguments + " 2>" + logFile.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ProgramRun run;
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.trace += buffer;
    }
    const int raw = pipe != nullptr ? ::pclose(pipe) : -1;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // The program has ended by now, so the log is complete. The shell's 2> empties the file at the
    // start of each run, so the second run doesn't show the first one's errors.
    std::ifstream in(logFile);
    run.log.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

TEST(TraceTextRunTest, AStageTableIdThatIsNotUtf8EndsTheRunTheSameWithAndWithoutTheTrace) {
    Testing::TempDir temp;
    const std::filesystem::path table = temp.Path() / "assets/Common/Data/StageData";
    std::filesystem::create_directories(table);
    // The second row's id is the bytes FF and FE, which never occur in UTF-8. The comma behind
    // them also ends the hex escape, which would take in any hex digit that followed.
    std::ofstream(table / "StageData.csv", std::ios::binary) << "id,name\n1,One\n\xFF\xFE,Two\n";
    const std::string common = "--headless --frames 120 --data-dir " +
                               (temp.Path() / "data").string() + " --assets-dir " +
                               (temp.Path() / "assets").string();

    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "with --trace" : "without --trace");
        const ProgramRun run =
            RunProgram(common + (traced ? " --trace" : ""), temp.Path() / "log.txt");
        EXPECT_EQ(run.status, Glassfall::EXIT_FAILURE_RUN);
        EXPECT_NE(run.log.find("[error]"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("StageData"), std::string::npos) << run.log;
        if (!traced) {
            EXPECT_EQ(run.trace, "");
            continue;
        }
        // Every line is JSON, and the error reached the trace with the bad bytes replaced.
        bool logged = false;
        std::istringstream lines(run.trace);
        std::string line;
        while (std::getline(lines, line)) {
            const auto event = nlohmann::ordered_json::parse(line);  // throws on invalid UTF-8
            // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. One matching error
            // is enough, as |= keeps an earlier true.
            logged |= event["event"] == "log" && event["level"] == "error" &&
                      event["text"].get<std::string>().find("\xEF\xBF\xBD") != std::string::npos;
        }
        EXPECT_TRUE(logged) << run.trace;
    }
}

}  // namespace
