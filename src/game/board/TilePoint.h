#pragma once

#include <cstdint>

namespace Project {

// One board cell: x is the column, y the row counted upward from the last row of the pattern
// array. Points off the board are legal values (neighbour queries produce them).
struct TilePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend constexpr bool operator==(const TilePoint&, const TilePoint&) = default;
};

}  // namespace Project
