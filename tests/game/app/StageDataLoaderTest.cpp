/*
 * Checks how the stage table goes from CSV text to rows and how a stage id then finds its row. The
 * first group feeds text straight to LoadText and needs a runtime only to capture log lines; the
 * second goes through Load, which reads the table from the app's assets. Lookups depend on the
 * number of rows loaded, so each test fills its own loader before calling Get.
 */
#include <climits>
#include <string>
#include <vector>

#include "game/app/AppTestFixture.h"
#include "game/app/StageDataLoader.h"
#include "kiln/data/SimpleCsvDataLoader.h"

using Project::StageDataLoader;

namespace {

std::vector<int> Ids(const StageDataLoader& loader) {
    std::vector<int> ids;
    for (const auto& row : loader.Rows()) {
        ids.push_back(row.id);
    }
    return ids;
}

// A runtime only so that the loader's log lines can be read.
class StageDataLoaderTest : public Testing::RuntimeTest {};

TEST_F(StageDataLoaderTest, ReadsTheIdOfEveryRowInFileOrder) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> ids;
    };
    // The first line is dropped as the header even when it is blank: "\n6\n" yields the single row
    // 6. Later lines that are empty or hold only spaces make no row.
    const Case cases[] = {
        {"line feeds", "id,name\n1,One\n2,Two\n", {1, 2}},
        {"CR LF", "id,name\r\n1,One\r\n2,Two\r\n", {1, 2}},
        {"blank lines", "id\n\n1\n   \n\r\n2\n\n", {1, 2}},
        {"spaces around fields", "id,name\n 3 , x \n", {3}},
        {"signs", "id\n+4\n-5\n", {4, -5}},
        {"header only", "id,name", {}},
        {"blank header", "\n6\n", {6}},
        {"one column", "id\n8", {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageDataLoader loader;
        loader.LoadText(c.text);
        EXPECT_EQ(Ids(loader), c.ids);
    }
}

TEST_F(StageDataLoaderTest, AnIdThatIsNoIntegerNamesItsLine) {
    // Text, a fraction, an empty field and 3000000000, which is past INT_MAX (2147483647), all
    // count as no integer.
    for (const char* text :
         {"id\n1\nx\n", "id\n1\n\n2.5,y\n", "id\n,name\n", "id\n1\n3000000000\n"}) {
        SCOPED_TRACE(text);
        StageDataLoader loader;
        Engine::LogCapture log;
        try {
            loader.LoadText(text, "Stages");
            ADD_FAILURE() << "no error";
        } catch (const Kiln::CsvDataError& error) {
            EXPECT_GE(error.LineNumber(), 2);
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Stages"));
        }
    }
}

TEST_F(StageDataLoaderTest, GetWrapsIdsPastTheLastRow) {
    StageDataLoader loader;
    loader.LoadText("id\n1\n2\n3\n4\n5\n");
    struct Case {
        int id;
        int found;  // 0: none
    };
    // With five rows a positive id wraps as (id - 1) % 5 + 1: 6 gives 1, 10 gives 5, and INT_MAX
    // gives 2. Zero and negative ids don't wrap and find nothing here.
    const Case cases[] = {{1, 1},  {5, 5}, {6, 1},  {7, 2},       {10, 5},
                          {11, 1}, {0, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Project::StageData* row = loader.Get(c.id);
        if (c.found == 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->id, c.found);
        }
    }
}

TEST_F(StageDataLoaderTest, GetTakesTheFirstOfDuplicatesAndMatchesIdsNotPositions) {
    StageDataLoader loader;
    // Duplicates count towards the wrap length: three rows turn 5 into (5 - 1) % 3 + 1 = 2, and
    // the first row with id 2 wins.
    loader.LoadText("id,name\n2,first\n2,second\n0,zero\n");
    EXPECT_EQ(loader.Get(2), &loader.Rows()[0]);
    EXPECT_EQ(loader.Get(0), &loader.Rows()[2]);  // an id of 0 is found as it is
    EXPECT_EQ(loader.Get(1), nullptr);            // no row has id 1
    EXPECT_EQ(loader.Get(5), &loader.Rows()[0]);  // 5 wraps to 2

    StageDataLoader empty;
    empty.LoadText("id\n");
    for (int id : {0, 1, 2, 100}) {
        EXPECT_EQ(empty.Get(id), nullptr) << id;
    }
}

class StageTableResourceTest : public Testing::AppTest {};

// Wrapping yields ids from 1 to the row count, so a gap in the shipped table would leave some
// stages without a row.
TEST_F(StageTableResourceTest, TheShippedTableHasConsecutiveStagesFromOne) {
    StageDataLoader loader;
    loader.Load();
    const std::vector<int> ids = Ids(loader);
    ASSERT_FALSE(ids.empty());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], static_cast<int>(i) + 1);
    }
}

TEST_F(StageTableResourceTest, ATableResourceWithoutStagesLoadsEmptyWithAWarning) {
    UsePrivateStageTable("id,name\r\n\r\n");
    StageDataLoader loader;
    Engine::LogCapture log;
    EXPECT_NO_THROW(loader.Load());
    EXPECT_TRUE(loader.Rows().empty());
    EXPECT_EQ(loader.Get(1), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "holds no stage"));
}

}  // namespace
