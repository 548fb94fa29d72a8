#pragma once

namespace Engine {
class Runtime;
}

namespace Glassfall {

// A small scene that exercises the engine from the command line. It traces:
//   touch      every touch phase that is not stationary (id, phase, x, y)
//   hit / miss a touch that begins over the crate or beside it, through the camera (object)
//   click      the button in the top-left corner (name)
//   heartbeat  every second of scaled time (beat)
//   pause      the app's pause call-back (paused)
inline constexpr const char* ENGINE_TEST_SCENE = "EngineTest";

void RegisterEngineTestScene(Engine::Runtime& runtime);

}  // namespace Glassfall
