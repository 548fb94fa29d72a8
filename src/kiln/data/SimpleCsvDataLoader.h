#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kiln {

// A data table that cannot be read: its resource is missing or a row was refused. Tables are
// authored with the game, so this is an authoring error; what() names the table and the line.
class CsvDataError : public std::runtime_error {
public:
    CsvDataError(std::string source, int lineNumber, const std::string& message);

    const std::string& Source() const { return _source; }
    // 1-based, the header being line 1; 0 when the table itself is missing.
    int LineNumber() const { return _lineNumber; }

private:
    std::string _source;
    int _lineNumber;
};

// Base of the readers of comma-separated tables. A table has a header line, then one row per
// non-empty line. There is no quoting: every separator splits.
//
// Rules, in order: the text splits at line feeds; the first line is the header and is skipped
// unread; every later line is trimmed of white space (Unicode white space included) and loses
// any carriage return left inside; a line left empty is skipped and does not count as a row;
// the rest splits at the separator, empty fields kept, each field trimmed.
class SimpleCsvDataLoader {
public:
    virtual ~SimpleCsvDataLoader() = default;

protected:
    SimpleCsvDataLoader() = default;
    SimpleCsvDataLoader(const SimpleCsvDataLoader&) = default;
    SimpleCsvDataLoader& operator=(const SimpleCsvDataLoader&) = default;

    // Calls OnLoadRowData once per row and returns the number of rows. When OnLoadRowData
    // throws (a field that does not parse), the failure is logged as an error naming
    // `sourceName` and the line, and thrown on as CsvDataError; rows before it stay loaded.
    int LoadCsv(std::string_view textData, char columnSplitter,
                std::string_view sourceName = "CSV text");
    // Reads the text resource at `resourcePath` and loads it. A missing resource is logged as
    // an error and thrown as CsvDataError.
    int LoadCsvResource(const std::string& resourcePath, char columnSplitter);

    // Never called by LoadCsv, which skips the header unread; kept for loaders that read names.
    virtual void OnLoadRowName(const std::vector<std::string>& nameStrs);
    // `index` counts rows from 0, skipped lines not included.
    virtual void OnLoadRowData(int index, const std::vector<std::string>& valueStrs);

    // A decimal integer with an optional leading sign and nothing else; throws
    // std::invalid_argument naming the field when it is not one, or does not fit an int.
    static int ParseInt(const std::string& field);
};

}  // namespace Kiln
