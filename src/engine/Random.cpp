/*
 * Expands a 64-bit seed into four 32-bit words and steps them to produce numbers, which Value and
 * the Range calls scale to floats or integers. Each draw advances the shared state by one step, so
 * the order of calls decides which caller gets which number. An empty integer range draws nothing
 * and leaves the sequence where it was.
 */
#include "engine/Random.h"

namespace Engine {

namespace {
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31, because a shift by 32 would be undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    _state[0] = static_cast<std::uint32_t>(a);
    _state[1] = static_cast<std::uint32_t>(a >> 32);
    _state[2] = static_cast<std::uint32_t>(b);
    _state[3] = static_cast<std::uint32_t>(b >> 32);
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0) {
        _state[0] = 1;  // the all-zero state is a fixed point
    }
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits give every float step in [0, 1]; dividing by 2^24 - 1 includes 1.0 itself.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened to 64 bits, since the distance from INT_MIN to INT_MAX does not fit an int.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift; the tiny bias for huge spans does not matter for a game.
    const std::uint64_t scaled = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    // For Range(10, 16) the span is 6; a draw of 0x80000000 scales to 3 and gives 13.
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(scaled));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace Engine
