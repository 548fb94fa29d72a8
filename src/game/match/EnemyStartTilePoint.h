#pragma once

#include <cstdint>

namespace Project {

// A start cell of the board and how many enemy units spawn on it.
struct EnemyStartTilePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t enemyUnitNumber = 0;

    friend constexpr bool operator==(const EnemyStartTilePoint&,
                                     const EnemyStartTilePoint&) = default;
};

}  // namespace Project
