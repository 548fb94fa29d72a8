#pragma once

#include <cstdint>

namespace Engine {

// The engine's shared random generator (xoshiro128**, seeded through splitmix64). Its own
// algorithm rather than <random>'s distributions, so that a seed replays the same numbers on every
// standard library, the web build's included.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { InitState(seed); }

    void InitState(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    std::uint32_t _state[4];
};

}  // namespace Engine
