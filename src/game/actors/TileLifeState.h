#pragma once

#include <cstdint>

namespace Project {

// Where a tile is in its sink / float-back cycle. Only FloatCompleted counts as standing: the
// only state in which a tile is walkable, shootable and part of the reachability search.
enum class TileLifeState : std::int32_t {
    FloatCompleted = 0,
    Sinking = 1,
    SinkCompleted = 2,  // under water, collider off
    Floating = 3,
    // Back at floor level with its collider on, but not standing until post-processed.
    FloatCompleted_RequirePostProcess = 4,
};

const char* TileLifeStateName(TileLifeState state);

}  // namespace Project
