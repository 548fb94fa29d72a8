#pragma once

#include <ostream>

#include "game/board/TilePoint.h"

namespace Project {

// Lets GoogleTest print tile points as "(x, y)" in failure messages.
inline void PrintTo(const TilePoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

}  // namespace Project
