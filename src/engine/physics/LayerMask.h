#pragma once

#include "engine/SceneObject.h"

namespace Engine {

// Layer masks hold one bit per scene-object layer (bit n = layer n).
inline constexpr int ALL_LAYERS = -1;
// Objects on this layer are left out of ray casts unless a mask names the layer explicitly, so
// helper geometry (triggers, effects) does not swallow taps.
inline constexpr int IGNORE_RAYCAST_LAYER = 2;
inline constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);

constexpr int LayerBit(int layer) {
    return (layer >= 0 && layer < SceneObject::LAYER_COUNT)
               ? static_cast<int>(1u << static_cast<unsigned>(layer))
               : 0;
}

constexpr bool IsLayerInMask(int layer, int mask) {
    return (LayerBit(layer) & mask) != 0;
}

}  // namespace Engine
