/*
 * Runs the program's solve and math-check commands and checks the exit status, stdout and stderr
 * apart from each other. An answer is a single JSON line on stdout. A board that can't be won is
 * still an answer with status 0, while a refused request leaves stdout empty and gives its reason
 * on stderr.
 */
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

using Testing::ProgramOutput;
using Testing::RunProgram;

TEST(SolveProgramTest, SolvePrintsOneObjectForAStageOrABoard) {
    Testing::TempDir temp;
    const struct {
        const char* arguments;
        const char* pattern;
        int bound;
    } cases[] = {
        {"solve --stage 1", "Pattern_17x17_Easy3", 3},
        {"solve --stage 10 --seed 3", "Pattern_17x17_Easy4", 4},
        {"solve --pattern Pattern_17x17_Easy4", "Pattern_17x17_Easy4", 4},
    };
    for (const auto& c : cases) {
        const ProgramOutput run = RunProgram(c.arguments, temp.Path().string());
        // This stops the test before the output is read as JSON, and shows the program's own error
        // text.
        ASSERT_EQ(run.status, 0) << c.arguments << ": " << run.err;
        const auto lines = run.Events();
        ASSERT_EQ(lines.size(), 1u) << run.out;
        const auto& answer = lines[0];
        std::vector<std::string> keys;
        for (const auto& [key, value] : answer.items()) {
            keys.push_back(key);
        }
        // The keys are compared as a list, so their order in the output is fixed along with their
        // names.
        EXPECT_EQ(keys, (std::vector<std::string>{"pattern", "lowerBound", "plan", "wins"}));
        EXPECT_EQ(answer["pattern"], c.pattern);
        EXPECT_EQ(answer["lowerBound"], c.bound);
        EXPECT_EQ(answer["wins"], true);
        // The plan can be longer than the lower bound: the first case has a bound of 3 and a plan
        // of 4 shots.
        ASSERT_EQ(answer["plan"].size(), 4u);
        for (const auto& shot : answer["plan"]) {
            EXPECT_EQ(shot["tile"].size(), 2u);
            EXPECT_TRUE(shot["time"].is_number());
        }
    }
}

TEST(SolveProgramTest, ABoardWithoutAWinSaysSo) {
    Testing::TempDir temp;
    const ProgramOutput run = RunProgram("solve --pattern Pattern_9x9", temp.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = run.Events().at(0);
    EXPECT_EQ(answer["wins"], false);
    EXPECT_TRUE(answer["plan"].empty());
}

// Status 2 is for a request that is wrong in itself, such as stage 0 or two boards at once. Status
// 1 is for the last case, where the request is well formed but the stage can't be played from the
// given assets.
TEST(SolveProgramTest, BadRequestsAreRefusedWithAReason) {
    Testing::TempDir temp;
    const struct {
        const char* arguments;
        int status;
        const char* fragment;
    } cases[] = {
        {"solve", 2, "--stage N or --pattern NAME"},
        {"solve --pattern Pattern_None", 2, "no built-in board is called 'Pattern_None'"},
        {"solve --stage 0", 2, "--stage"},
        {"solve --stage 1 --pattern Pattern_9x9", 2, "excludes"},
        {"solve --stage 1 --screen 3x3", 2, "--screen"},
        {"solve --stage 1 --assets-dir /nonexistent", 1, "could not be played"},
    };
    for (const auto& c : cases) {
        const ProgramOutput run = RunProgram(c.arguments, temp.Path().string());
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_TRUE(run.out.empty()) << c.arguments << ": " << run.out;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST(SolveProgramTest, MathCheckPrintsTheTrigTableHashEveryBuildMustShare) {
    Testing::TempDir temp;
    const ProgramOutput run = RunProgram("math-check", temp.Path().string());
    ASSERT_EQ(run.status, 0);
    // The whole output is compared, so a change in the key, the spacing or the final newline fails
    // as well as another hash.
    EXPECT_EQ(run.out, "{\"trigTableHash\":\"316a021719cd727b\"}\n");
}
