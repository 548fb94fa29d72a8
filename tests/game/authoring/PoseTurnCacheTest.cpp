// The limbs' turn table must give exactly what Engine::Math::Euler gives for the same angles,
// whatever was asked before: repeats, pairs that share a slot, and -0 beside +0.

#include <bit>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "game/authoring/PoseTurnCache.h"

namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w) &&
           std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

}  // namespace

TEST(PoseTurnCacheTest, GivesEulerBitForBitWhateverWasAskedBefore) {
    // A pool small enough for many repeats and, over 3,000 pairs on 256 slots, many pairs that
    // land on a slot another holds.
    std::vector<float> angles = {0.0f, -0.0f, 6.0f, -6.0f, 8.0f, 150.0f, 360.0f, -720.5f, 1e-30f};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> any(-200.0f, 200.0f);
    for (int i = 0; i < 60; ++i) {
        angles.push_back(any(random));
    }
    std::uniform_int_distribution<std::size_t> pick(0, angles.size() - 1);
    Project::PoseTurnCache cache;
    int mismatches = 0;
    for (int i = 0; i < 3000; ++i) {
        const float x = angles[pick(random)];
        const float z = angles[pick(random)];
        const glm::quat expected = Engine::Math::Euler(glm::vec3(x, 0.0f, z));
        if (!SameBits(cache.Euler(x, z), expected)) {
            ADD_FAILURE() << "Euler(" << x << ", 0, " << z << ") differs at ask " << i;
            if (++mismatches == 5) {
                return;
            }
        }
    }
    // -0 and +0 are different angles to Euler's bits, and so to the table.
    EXPECT_TRUE(SameBits(cache.Euler(-0.0f, 0.0f), Engine::Math::Euler(glm::vec3(-0.0f, 0, 0))));
    EXPECT_TRUE(SameBits(cache.Euler(0.0f, -0.0f), Engine::Math::Euler(glm::vec3(0, 0, -0.0f))));
}
