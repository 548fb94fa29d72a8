#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

inline constexpr const char* HINT_RING_TEMPLATE_PATH = "Ingame/Hint/HintRing";

// The hint's ring: a bright hexagonal outline the size of a tile, six bars around its centre,
// with the HintMarker that moves it.
void RegisterHintRingTemplate(Engine::Runtime& runtime);

}  // namespace Project
