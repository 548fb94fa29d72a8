/*
 * Expands a path format in one left-to-right pass: plain characters are copied, doubled braces
 * shrink to one, and a placeholder is cut out and handed to FormatId for its digits. Malformed
 * input throws as soon as the scan reaches it, so a caller gets a complete path or an exception.
 */
#include "kiln/sound/ResourcePathFormat.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

namespace Kiln {

namespace {

// More digits than an int has would only pad with zeros; a cap keeps a typo from asking for a
// gigabyte of them.
constexpr int MAX_DIGITS = 32;

// With "D3", 7 becomes "007" and 1234 stays "1234", since the count is a minimum. `format` serves
// only the error messages.
std::string FormatId(int id, std::string_view specifier, std::string_view format) {
    if (specifier.empty()) {
        return std::to_string(id);
    }
    if (specifier.front() != 'D' && specifier.front() != 'd') {
        throw std::invalid_argument(fmt::format(
            "resource path format '{}': unsupported specifier ':{}'", format, specifier));
    }
    int digits = 1;
    const std::string_view count = specifier.substr(1);
    if (!count.empty()) {
        const auto [end, error] =
            std::from_chars(count.data(), count.data() + count.size(), digits);
        // The end check rejects trailing characters as in "D3x"; the sign check is needed because
        // from_chars accepts a minus.
        if (error != std::errc() || end != count.data() + count.size() || digits < 0 ||
            digits > MAX_DIGITS) {
            throw std::invalid_argument(
                fmt::format("resource path format '{}': bad digit count ':{}'", format, specifier));
        }
    }
    // Widened first because the lowest int has no positive counterpart in int.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(id));
    const char* sign = id < 0 ? "-" : "";
    if (digits == 0) {
        return fmt::format("{}{}", sign, magnitude);
    }
    // The sign stays outside the padded field, so -7 with three digits gives "-007", not "-07".
    return fmt::format("{}{:0{}}", sign, magnitude, digits);
}

}  // namespace

std::string FormatResourcePath(std::string_view format, int id) {
    std::string out;
    out.reserve(format.size() + 8);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument(
                fmt::format("resource path format '{}': lone '}}' at {}", format, i));
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // In "Common/SE/SE{0:D3}" the braces sit at 12 and 17, so the field is "0:D3", split into
        // index "0" and specifier "D3".
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            throw std::invalid_argument(
                fmt::format("resource path format '{}': unclosed '{{' at {}", format, i));
        }
        const std::string_view field = format.substr(i + 1, close - i - 1);
        const std::size_t colon = field.find(':');
        const std::string_view index = field.substr(0, colon);
        if (index != "0") {
            throw std::invalid_argument(fmt::format(
                "resource path format '{}': only placeholder {{0}} is supported", format));
        }
        out += FormatId(
            id, colon == std::string_view::npos ? std::string_view{} : field.substr(colon + 1),
            format);
        // Leaves i on the closing brace; the loop's increment steps past it, so it is not taken
        // for a lone one.
        i = close;
    }
    return out;
}

}  // namespace Kiln
