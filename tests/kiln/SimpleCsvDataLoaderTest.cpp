/*
 * Drives the CSV loader through a small subclass that records each row handed to its row hook.
 * Text goes in through the subclass's forwarding methods, the base class splits it into lines and
 * fields, and the hook stores the row with its index, or throws when the first field is no
 * integer. The plain tests compare what was stored with literal tables. The fixture tests need a
 * runtime, because they look at the log and read tables from the assets root.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "kiln/data/SimpleCsvDataLoader.h"

using Kiln::CsvDataError;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Keeps every row it is given; with `numericFirstField` it refuses rows whose first field is
// not an integer, the way a real table reader does.
class RowCollector : public Kiln::SimpleCsvDataLoader {
public:
    explicit RowCollector(bool numericFirstField = false) : _numeric(numericFirstField) {}

    // The fixed source name is what the refused-row test later looks for in the error and in the
    // log.
    int Load(std::string_view text, char separator = ',') {
        return LoadCsv(text, separator, "Tables/Test");
    }
    int LoadResource(const std::string& path) { return LoadCsvResource(path, ','); }
    static int Parse(const std::string& field) { return ParseInt(field); }

    Rows rows;
    std::vector<int> indices;

protected:
    // Parsing comes before storing, so a refused row leaves neither a row nor an index behind.
    void OnLoadRowData(int index, const std::vector<std::string>& valueStrs) override {
        if (_numeric) {
            ParseInt(valueStrs.at(0));
        }
        indices.push_back(index);
        rows.push_back(valueStrs);
    }

private:
    bool _numeric;
};

}  // namespace

TEST(KilnSimpleCsvDataLoader, LineAndFieldRules) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Rows expected;
    };
    // Each expected table leaves out the header, which is the first line even when that line is
    // blank: "\n1,a" gives the one row 1, a. Blank lines after it give no row, while empty fields
    // inside a row stay, so "1,,3," has four fields.
    const Case cases[] = {
        {"line feeds", "id,name\n1,a\n2,b\n", ',', {{"1", "a"}, {"2", "b"}}},
        {"carriage return and line feed",
         "id,name\r\n1,a\r\n2,b\r\n",
         ',',
         {{"1", "a"}, {"2", "b"}}},
        {"blank lines are no rows", "id\n1\n\n   \n\r\n\t\n2", ',', {{"1"}, {"2"}}},
        {"header only", "id,name", ',', {}},
        {"header and line feed", "id,name\n", ',', {}},
        {"empty text", "", ',', {}},
        {"a blank header is still the header", "\n1,a", ',', {{"1", "a"}}},
        {"fields are trimmed", "id,name\n 3 , x ", ',', {{"3", "x"}}},
        {"empty fields are kept", "h\n1,,3,", ',', {{"1", "", "3", ""}}},
        {"a carriage return inside a line goes", "h\n1\r,2", ',', {{"1", "2"}}},
        {"unicode white space is trimmed",
         "h\n\xC2\xA0"
         "7\xE3\x80\x80,\t x\xE2\x80\x83\n\xE2\x80\xA8\n",
         ',',
         {{"7", "x"}}},
        {"another separator", "h\na;b,c", ';', {{"a", "b,c"}}},
        {"no quoting", "h\n\"a,b\"", ',', {{"\"a", "b\""}}},
        {"the header is not read", "1,2,3\n4", ',', {{"4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowCollector loader;
        EXPECT_EQ(loader.Load(c.text, c.separator), static_cast<int>(c.expected.size()));
        EXPECT_EQ(loader.rows, c.expected);
        // Indices run from 0 over the delivered rows only, so three rows among blank lines would
        // still be numbered 0, 1, 2.
        std::vector<int> expectedIndices;
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i) {
            expectedIndices.push_back(i);
        }
        EXPECT_EQ(loader.indices, expectedIndices);
    }
}

TEST(KilnSimpleCsvDataLoader, ParseIntTakesASignedDecimalOnly) {
    struct Case {
        const char* field;
        int value;
    };
    // The accepted list ends on the lowest 32-bit value. The refused list below holds 2147483648,
    // one above the highest, so overflow must throw instead of wrapping.
    const Case good[] = {{"3", 3}, {"-12", -12}, {"+7", 7}, {"007", 7}, {"-2147483648", INT32_MIN}};
    for (const Case& c : good) {
        EXPECT_EQ(RowCollector::Parse(c.field), c.value) << c.field;
    }
    for (const char* bad : {"", "x", "1.5", "12a", "+-1", "+", "-", "2147483648", "0x10"}) {
        EXPECT_THROW(RowCollector::Parse(bad), std::invalid_argument) << bad;
    }
}

class KilnCsvTableTest : public Testing::RuntimeTest {
protected:
    // Binary mode keeps "\r\n" as written on every platform, and the parent folders are made first
    // because opening a file does not create them.
    void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = Rt().GetResources().AssetsRoot() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(KilnCsvTableTest, ARefusedRowNamesTheTableAndLine) {
    RowCollector loader(true);
    Engine::LogCapture log;
    try {
        loader.Load("id\n1\n\nx\n3");
        FAIL() << "a row that does not parse must not pass";
    } catch (const CsvDataError& error) {
        EXPECT_EQ(error.Source(), "Tables/Test");
        EXPECT_EQ(error.LineNumber(), 4);
        EXPECT_NE(std::string(error.what()).find("Tables/Test, line 4"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("'x'"), std::string::npos);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Tables/Test, line 4"));
    // The row before the bad one stays delivered, and the 3 after it is never reached.
    EXPECT_EQ(loader.rows, Rows{{"1"}});
}

TEST_F(KilnCsvTableTest, TablesLoadFromTextResourcesAndAMissingOneIsAnError) {
    WriteAsset("Common/Data/Table.csv", "id\r\n1\r\n2\r\n");
    RowCollector present(true);
    // The resource path is given without the .csv ending that the file on disk has.
    EXPECT_EQ(present.LoadResource("Common/Data/Table"), 2);

    RowCollector missing;
    Engine::LogCapture log;
    try {
        missing.LoadResource("Common/Data/Absent");
        FAIL() << "a missing table must not pass";
    } catch (const CsvDataError& error) {
        EXPECT_EQ(error.Source(), "Common/Data/Absent");
        // Zero stands for no line at all, since real lines start at 1.
        EXPECT_EQ(error.LineNumber(), 0);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Common/Data/Absent"));
}
