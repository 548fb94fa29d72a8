#include "engine/FloatChars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace Engine::FloatChars {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [at, last) starts with `word` (lower case), in any case.
bool StartsWithWord(const char* at, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++at) {
        if (at == last || Lower(*at) != *word) {
            return false;
        }
    }
    return true;
}

// The end of the longest prefix of [first, last) that from_chars' general format accepts, or
// null when there is none. `special` is set for infinities and NaNs, `nonZero` when a digit of the
// mantissa is not 0.
const char* ScanNumber(const char* first, const char* last, bool& negative, int& special,
                       bool& nonZero) {
    const char* at = first;
    negative = at != last && *at == '-';
    if (negative) {
        ++at;
    }
    special = 0;
    if (StartsWithWord(at, last, "inf")) {
        special = 1;
        at += 3;
        return StartsWithWord(at, last, "inity") ? at + 5 : at;
    }
    if (StartsWithWord(at, last, "nan")) {
        special = 2;
        at += 3;
        // An optional "(n-char-sequence)"; without its closing parenthesis it is not taken.
        if (at != last && *at == '(') {
            const char* inner = at + 1;
            while (inner != last &&
                   (IsDigit(*inner) || (Lower(*inner) >= 'a' && Lower(*inner) <= 'z') ||
                    *inner == '_')) {
                ++inner;
            }
            if (inner != last && *inner == ')') {
                at = inner + 1;
            }
        }
        return at;
    }
    int digits = 0;
    nonZero = false;
    while (at != last && IsDigit(*at)) {
        nonZero = nonZero || *at != '0';
        ++at;
        ++digits;
    }
    if (at != last && *at == '.') {
        ++at;
        while (at != last && IsDigit(*at)) {
            nonZero = nonZero || *at != '0';
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return nullptr;
    }
    // The exponent counts only when it has digits; "1e" reads as 1 followed by "e".
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        if (exponent != last && IsDigit(*exponent)) {
            while (exponent != last && IsDigit(*exponent)) {
                ++exponent;
            }
            at = exponent;
        }
    }
    return at;
}

template <class T>
std::from_chars_result PortableRead(const char* first, const char* last, T& value) {
    bool negative = false;
    int special = 0;
    bool nonZero = false;
    const char* end = ScanNumber(first, last, negative, special, nonZero);
    if (end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    if (special != 0) {
        const T magnitude =
            special == 1 ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::quiet_NaN();
        value = negative ? -magnitude : magnitude;
        return {end, std::errc()};
    }
    // The C library converts (correctly rounded) what the scan has already checked. Its errno
    // differs between C libraries on subnormal results, so the result alone decides: too large
    // gives an infinity, too small a zero from digits that were not all 0; both are out of range
    // and leave `value` alone, while a subnormal result is a value.
    const std::string text(first, end);
    T converted;
    if constexpr (std::is_same_v<T, float>) {
        converted = std::strtof(text.c_str(), nullptr);
    } else {
        converted = std::strtod(text.c_str(), nullptr);
    }
    if (std::isinf(converted) || (converted == 0 && nonZero)) {
        return {end, std::errc::result_out_of_range};
    }
    value = converted;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result PortableToChars(char* first, char* last, double value, int precision) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    if (length < 0 || length >= static_cast<int>(sizeof(buffer)) || length > last - first) {
        return {last, std::errc::value_too_large};
    }
    for (int i = 0; i < length; ++i) {
        first[i] = buffer[i];
    }
    return {first + length, std::errc()};
}

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
    return PortableRead(first, last, value);
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
    return PortableRead(first, last, value);
}

#if defined(__cpp_lib_to_chars)

std::to_chars_result ToChars(char* first, char* last, float value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
std::to_chars_result ToChars(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

std::to_chars_result ToChars(char* first, char* last, float value, int precision) {
    return PortableToChars(first, last, static_cast<double>(value), precision);
}
std::to_chars_result ToChars(char* first, char* last, double value, int precision) {
    return PortableToChars(first, last, value, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return PortableFromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return PortableFromChars(first, last, value);
}

#endif

}  // namespace Engine::FloatChars
