/*
 * Turns table text into calls of OnLoadRowData, one per row, which a derived loader overrides to
 * store its data. LoadCsvResource fetches the text and hands it to LoadCsv, which cuts it into
 * lines, cleans each one, splits it into fields and passes them on. ParseInt is there for the
 * overrides: what it throws is caught in LoadCsv, which adds the table name and line number. Lines
 * are handled as views into the caller's text until they are copied for cleaning, so that text
 * must live through the whole call.
 */
#include "kiln/data/SimpleCsvDataLoader.h"

#include <array>
#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace Kiln {

namespace {

// Unicode white space beyond ASCII, in UTF-8. Tables come from spreadsheets, which like to
// leave no-break and ideographic spaces behind.
constexpr std::array<std::string_view, 17> WIDE_SPACES = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
};
constexpr std::array<std::string_view, 2> WIDER_SPACES = {"\xE2\x81\x9F", "\xE3\x80\x80"};

// Plain comparisons don't depend on the locale and accept negative char values, for which
// std::isspace is undefined; UTF-8 bytes above 0x7F are negative where char is signed.
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte length of the white space that `text` starts (atEnd false) or ends (atEnd true)
// with; 0 when none.
std::size_t SpaceLength(std::string_view text, bool atEnd) {
    if (text.empty()) {
        return 0;
    }
    if (IsAsciiSpace(atEnd ? text.back() : text.front())) {
        return 1;
    }
    auto matches = [&](std::string_view space) {
        return atEnd ? text.ends_with(space) : text.starts_with(space);
    };
    // Whole byte sequences are compared, so a trim takes complete characters: text ending in C2 A0
    // gives 2, not 1.
    for (std::string_view space : WIDE_SPACES) {
        if (matches(space)) {
            return space.size();
        }
    }
    for (std::string_view space : WIDER_SPACES) {
        if (matches(space)) {
            return space.size();
        }
    }
    return 0;
}

// Returns a view into the same text. Text made only of white space shrinks to empty, where
// SpaceLength gives 0 and ends both loops.
std::string_view Trim(std::string_view text) {
    while (std::size_t n = SpaceLength(text, false)) {
        text.remove_prefix(n);
    }
    while (std::size_t n = SpaceLength(text, true)) {
        text.remove_suffix(n);
    }
    return text;
}

std::string WithoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r') {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
    std::vector<std::string> fields;
    while (true) {
        const std::size_t at = line.find(separator);
        // With no separator left, `at` is npos and substr takes the whole rest. So n separators
        // give n + 1 fields: "a,,b" yields "a", "", "b", and "a," yields "a", "".
        fields.emplace_back(Trim(line.substr(0, at)));
        if (at == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(at + 1);
    }
}

}  // namespace

CsvDataError::CsvDataError(std::string source, int lineNumber, const std::string& message)
    : std::runtime_error(lineNumber > 0
                             ? fmt::format("{}, line {}: {}", source, lineNumber, message)
                             : fmt::format("{}: {}", source, message)),
      _source(std::move(source)),
      _lineNumber(lineNumber) {}

int SimpleCsvDataLoader::LoadCsv(std::string_view textData, char columnSplitter,
                                 std::string_view sourceName) {
    int rows = 0;
    int lineNumber = 0;
    std::string_view rest = textData;
    bool more = true;
    while (more) {
        const std::size_t end = rest.find('\n');
        const std::string_view rawLine = rest.substr(0, end);
        more = end != std::string_view::npos;
        if (more) {
            rest.remove_prefix(end + 1);
        }
        // Counted before anything is skipped, so an error names the line as an editor shows it,
        // blank lines included.
        if (++lineNumber == 1) {
            continue;  // the header
        }
        const std::string line = WithoutCarriageReturns(Trim(rawLine));
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> fields = SplitFields(line, columnSplitter);
        try {
            OnLoadRowData(rows, fields);
        } catch (const std::exception& error) {
            const CsvDataError failure(std::string(sourceName), lineNumber, error.what());
            Engine::LogError("Data table {}", failure.what());
            throw failure;
        }
        ++rows;
    }
    return rows;
}

int SimpleCsvDataLoader::LoadCsvResource(const std::string& resourcePath, char columnSplitter) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    // With no engine running the pointer stays null and is reported just like a missing resource.
    std::shared_ptr<Engine::TextAsset> text =
        runtime != nullptr ? runtime->GetResources().Load<Engine::TextAsset>(resourcePath)
                           : nullptr;
    if (text == nullptr) {
        const CsvDataError failure(resourcePath, 0, "the table's text resource is missing");
        Engine::LogError("Data table {}", failure.what());
        throw failure;
    }
    return LoadCsv(text->text, columnSplitter, resourcePath);
}

void SimpleCsvDataLoader::OnLoadRowName(const std::vector<std::string>& nameStrs) {
    (void)nameStrs;
}

void SimpleCsvDataLoader::OnLoadRowData(int index, const std::vector<std::string>& valueStrs) {
    (void)index;
    (void)valueStrs;
}

int SimpleCsvDataLoader::ParseInt(const std::string& field) {
    std::string_view digits = field;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);  // from_chars takes '-' but not '+'
        // Without this check "+-5" would lose its plus and parse as -5.
        if (digits.starts_with('-')) {
            throw std::invalid_argument(fmt::format("'{}' is not an integer", field));
        }
    }
    int value = 0;
    const char* last = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), last, value);
    if (error == std::errc::result_out_of_range) {
        throw std::invalid_argument(fmt::format("'{}' does not fit a 32-bit integer", field));
    }
    // from_chars stops at the first character it can't use, so "12a" gives 12 without an error;
    // only comparing `ptr` with the end refuses it.
    if (error != std::errc() || ptr != last || digits.empty()) {
        throw std::invalid_argument(fmt::format("'{}' is not an integer", field));
    }
    return value;
}

}  // namespace Kiln
