#pragma once

#include <cstdint>

namespace Project {

// The code of one pattern cell. Patterns store these as bytes; the numbers are part of the
// pattern data, so they never change.
enum class TileId : std::int32_t {
    Blank = 0,     // no tile
    Walkable = 1,  // an inside tile: glass floor the enemies walk on and the player shoots
    Start = 2,     // an inside tile that is also an enemy start cell
    Goal = 3,      // an outside tile: invisible goal floor
    Pole = 4,      // no tile; the board is built without pole objects
};

// Highest code a pattern cell may hold.
inline constexpr std::uint8_t TILE_ID_MAX_CODE = static_cast<std::uint8_t>(TileId::Pole);

}  // namespace Project
