#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace Engine {

// std::bit_cast where the standard library has it; the web build's libc++ 13 has not, and there
// the bytes are copied, which is what bit_cast means for these types.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

}  // namespace Engine
