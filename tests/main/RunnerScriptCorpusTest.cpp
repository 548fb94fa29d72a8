/*
 * Reads two scripts from docs/images, adds one written inline, and puts each through
 * RunnerScript::Parse before handing it to Testing::KeepSeed. A seed that is empty or doesn't
 * parse ends the whole test, so neither it nor the seeds after it are kept.
 */
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "main/RunnerScript.h"

using Glassfall::RunnerScript;

// Seeds of RunnerScriptFuzz: the README's picture scripts and one line of every command; each
// parses whole.
TEST(RunnerScriptCorpusTest, SeedsAreScriptsThatParse) {
    auto read = [](const char* name) {
        std::ifstream in(Testing::SourceRoot() / "docs" / "images" / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Seed {
        const char* name;
        std::string text;
        std::size_t commands;  // 0: some
    };
    const Seed seeds[] = {
        {"win.script", read("win.script"), 0},
        {"lose.script", read("lose.script"), 0},
        {"every-command.script",
         "# one of each\nwait-frames 2\nwait-seconds 0.25\n"
         "wait-event shot tile=[10,4] bullets=5 reload=false\ndown 10 20.5\nmove -3 1e2\n"
         "up 7 8\ntap 360 900 # the prompt\ntap-tile 10 -2\npause\nresume\nscreenshot a-1_b\n"
         "quit\n",
         12},
    };
    for (const Seed& seed : seeds) {
        // A file that can't be opened reads as an empty string, so a missing picture script fails
        // here under its own name.
        ASSERT_FALSE(seed.text.empty()) << seed.name;
        std::istringstream in(seed.text);
        Glassfall::ScriptError error;
        const auto script = RunnerScript::Parse(in, error);
        ASSERT_TRUE(script.has_value()) << seed.name << ":" << error.line << ": " << error.message;
        if (seed.commands > 0) {
            // The inline script's twelve are its lines with a command; the comment on its first
            // line adds nothing to the count.
            EXPECT_EQ(script->Commands().size(), seed.commands) << seed.name;
        } else {
            EXPECT_FALSE(script->Commands().empty()) << seed.name;
        }
        Testing::KeepSeed(seed.name, seed.text);
    }
}
