#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text forms of the numbers the key/value store keeps. Always the classic "C" forms, whatever
// the locale: a file saved under one locale must load under every other.
namespace Quill::Tarn::Engine::NumberText {

// Decimal digits, a leading '-' when negative.
std::string FormatInt(std::int32_t value);
// General format with at most 7 significant digits: fixed notation when the decimal exponent is
// from -5 (exclusive) to 7 (exclusive), otherwise "d.ddddddE+XX" with at least two exponent
// digits; trailing zeros dropped. "NaN", "Infinity" and "-Infinity" for the special values.
std::string FormatFloat(float value);

// A decimal integer, white space around it and one leading sign allowed. Throws
// std::invalid_argument for anything else and std::out_of_range when it does not fit.
std::int32_t ParseInt(std::string_view text);
// A decimal number (optional sign, digits, '.', exponent) or one of the special names, white space
// around it allowed. Throws std::invalid_argument / std::out_of_range likewise.
float ParseFloat(std::string_view text);

}  // namespace Quill::Tarn::Engine::NumberText
