#pragma once

#include <cstdint>

namespace Engine {
class Runtime;
}

namespace Glassfall {

// A hash of the bits of every object's local position, rotation and scale, in every loaded
// scene and the persistent one, walked in a fixed order (scenes in load order, roots, then each
// object's children depth first). Two runs that agree on it agree on where everything is, to the
// last bit.
std::uint64_t HashSceneState(Engine::Runtime& runtime);

}  // namespace Glassfall
