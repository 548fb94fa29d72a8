#pragma once

namespace Engine {
class Runtime;
}

namespace Glassfall {

// The name of a small scene that exercises the engine from the command line: a probe that traces
// every touch phase and a heartbeat sequence.
inline constexpr const char* ENGINE_TEST_SCENE = "EngineTest";

void RegisterEngineTestScene(Engine::Runtime& runtime);

}  // namespace Glassfall
