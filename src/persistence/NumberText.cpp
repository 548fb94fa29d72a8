/*
 * Turns 32-bit integers and floats into locale-independent text and back. Both parsers trim white
 * space, split off one sign, check the first character and then require the conversion to use up
 * the rest. Malformed text and numbers out of range end in different exceptions, so the order of
 * the checks after each conversion matters.
 */
#include "persistence/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/FloatChars.h"

namespace Quill::Tarn::Engine::NumberText {

std::string FormatInt(std::int32_t value) {
    // The longest value, "-2147483648", takes 11 characters, so the conversion can't run out of
    // room. No terminator is written; the returned pointer gives the length.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // to_chars ignores the locale; its general format is printf's %.7g, which already switches
    // to exponent form outside 1e-5 <= |x| < 1e7 and writes two exponent digits at least.
    char buffer[32];
    const auto result = ::Engine::FloatChars::ToChars(buffer, buffer + sizeof(buffer), value, 7);
    std::string text(buffer, result.ptr);
    // Only the exponent letter changes: 12345678 comes out as "1.234568e+07" and is returned as
    // "1.234568E+07".
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

namespace {
// A fixed set, where std::isspace would follow the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void NotANumber(std::string_view text, const char* kind) {
    throw std::invalid_argument(fmt::format("'{}' is not {}", text, kind));
}

// from_chars takes no '+'; one sign of either kind is allowed, so it is handled here.
std::string_view SplitSign(std::string_view text, bool& negative) {
    // Written on every path. Only one sign is removed: "+-5" leaves "-5", which the callers refuse
    // by its first character.
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}
}  // namespace

std::int32_t ParseInt(std::string_view original) {
    bool negative = false;
    const std::string_view digits = SplitSign(Trim(original), negative);
    // from_chars would accept a '-' here, so a second sign has to be refused first.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        NotANumber(original, "an integer");
    }
    // 64 bits wide because the sign comes later: "-2147483648" passes through 2147483648, which a
    // 32-bit integer can't hold.
    std::int64_t magnitude = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // On overflow from_chars still moves past all the digits, so a 30-digit number gets through to
    // the range check, while "12x" stops here.
    if (result.ptr != digits.data() + digits.size()) {
        NotANumber(original, "an integer");
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // An overflow leaves `magnitude` at 0, which would look valid, so the error code must be
    // tested as well as the value.
    if (result.ec == std::errc::result_out_of_range || value < INT32_MIN || value > INT32_MAX) {
        throw std::out_of_range(fmt::format("'{}' does not fit in a 32-bit integer", original));
    }
    return static_cast<std::int32_t>(value);
}

float ParseFloat(std::string_view original) {
    bool negative = false;
    const std::string_view body = SplitSign(Trim(original), negative);
    // The special names must match in case. A sign before "NaN" is accepted and ignored; before
    // infinity it counts.
    if (body == "NaN") {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (body == "Infinity" || body == "\u221E") {
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    // Only digits and '.' may start a number here: from_chars would also take "inf", "nan" and
    // a second sign, which the store never writes.
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
        NotANumber(original, "a number");
    }
    float value = 0.0f;
    const auto result =
        ::Engine::FloatChars::FromChars(body.data(), body.data() + body.size(), value);
    if (result.ec == std::errc::invalid_argument || result.ptr != body.data() + body.size()) {
        NotANumber(original, "a number");
    }
    if (result.ec == std::errc::result_out_of_range) {
        throw std::out_of_range(fmt::format("'{}' does not fit in a float", original));
    }
    // Applied last, so "-0" gives negative zero.
    return negative ? -value : value;
}

}  // namespace Quill::Tarn::Engine::NumberText
