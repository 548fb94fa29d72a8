#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/BitCast.h"

// Fixed-size numbers as the save file stores them: little-endian, IEEE 754 for floats, two's
// complement for signed integers, whatever the host is.
namespace Quill::Tarn::Engine::LittleEndian {

template <class T>
using UnsignedOf = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

template <class T>
void Append(std::vector<std::uint8_t>& out, T value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    auto bits = ::Engine::BitCast<UnsignedOf<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
        if constexpr (sizeof(T) > 1) {
            bits = static_cast<UnsignedOf<T>>(bits >> 8);
        }
    }
}

// Reads sizeof(T) bytes from `bytes`.
template <class T>
T Read(const std::uint8_t* bytes) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    UnsignedOf<T> bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) {
        bits = static_cast<UnsignedOf<T>>((bits << 8) | bytes[i]);
    }
    return ::Engine::BitCast<T>(bits);
}

}  // namespace Quill::Tarn::Engine::LittleEndian
