#pragma once

#include <cstdint>

namespace Project {

// What a floor cell is made of.
enum class TileType : std::int32_t {
    Inside = 0,   // glass floor: walked on, shot, cracked and sunk
    Outside = 1,  // goal floor: invisible, never cracks or sinks
};

}  // namespace Project
