/*
 * Checks that each seed table loads with the expected number of rows, then passes its text to
 * KeepSeed under the seed's name.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "engine/RuntimeFixture.h"
#include "game/app/StageDataLoader.h"

// Seeds of StageTableFuzz: the shipped stage table and small tables in the shapes the CSV reader
// takes (carriage returns, blank lines, signs, extra columns); each loads.
class StageTableCorpusTest : public Testing::RuntimeTest {};

TEST_F(StageTableCorpusTest, SeedsAreTablesThatLoad) {
    std::ifstream in(Testing::SourceRoot() / "assets" / "Common" / "Data" / "StageData" /
                     "StageData.csv");
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string, which the loop's first check reports.
    const std::string shipped((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    struct Seed {
        const char* name;
        std::string text;
        int rows;  // -1: at least one
    };
    const Seed seeds[] = {
        {"shipped.csv", shipped, -1},
        {"crlf.csv", "id,name\r\n1,Stage 1\r\n2,Stage 2\r\n", 2},
        {"blank-lines.csv", "id\n\n  3  \n\t\n4\n", 2},
        {"signed.csv", "id,name\n-2,below\n+5,plus\n2147483647,top\n", 3},
        {"extra-columns.csv", "id,name,pattern,notes\n1,a,b,c,d\n2,,,\n", 2},
        {"header-only.csv", "id,name\n", 0},
    };
    for (const Seed& seed : seeds) {
        ASSERT_FALSE(seed.text.empty()) << seed.name;
        Project::StageDataLoader loader;
        ASSERT_NO_THROW(loader.LoadText(seed.text, seed.name)) << seed.name;
        // The shipped table's row count is left open, so stages can be added without changing this
        // test.
        if (seed.rows < 0) {
            EXPECT_FALSE(loader.Rows().empty()) << seed.name;
        } else {
            EXPECT_EQ(static_cast<int>(loader.Rows().size()), seed.rows) << seed.name;
        }
        // Reached only for a text that loaded, since a failed ASSERT leaves the test.
        Testing::KeepSeed(seed.name, seed.text);
    }
}
