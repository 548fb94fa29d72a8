#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Project {

// The turns Engine::Math::Euler({x, 0, z}) makes for a model's limbs, kept by the two angles'
// bits and shared by every model built from one template. A crowd walks in step, so thousands of
// limbs ask for the same few angles each frame: each answer found here saves two sines, two
// cosines and two quaternion products, and one small table stays in the cache where a table per
// model would not. A slot holds the last pair that landed on it; any other pair is worked out
// afresh, so what comes back is always exactly what Euler gives.
class PoseTurnCache {
public:
    const glm::quat& Euler(float xDegrees, float zDegrees);

private:
    struct Slot {
        std::uint32_t x = 0;
        std::uint32_t z = 0;
        bool used = false;
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    };
    static constexpr std::size_t SLOTS = 256;  // a power of two

    std::array<Slot, SLOTS> _slots{};
};

}  // namespace Project
