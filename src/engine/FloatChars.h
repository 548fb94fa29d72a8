#pragma once

#include <charconv>

// Floating-point to_chars and from_chars, general format. The standard library's own are used
// where it has them; the web build's libc++ 13 has neither, and there the portable forms below
// stand in. Those give the same results: printf's %.Ng is what to_chars with a precision is
// defined as, and the reader checks from_chars' grammar before the C library converts.
namespace Engine::FloatChars {

// Like std::to_chars(first, last, value, std::chars_format::general, precision).
std::to_chars_result ToChars(char* first, char* last, float value, int precision);
std::to_chars_result ToChars(char* first, char* last, double value, int precision);
// Like std::from_chars(first, last, value) (general format).
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The portable forms themselves, built everywhere so that the native tests hold them to the
// standard library's results.
std::to_chars_result PortableToChars(char* first, char* last, double value, int precision);
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);

}  // namespace Engine::FloatChars
