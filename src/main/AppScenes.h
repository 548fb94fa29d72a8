#pragma once

namespace Engine {
class Runtime;
}

namespace Glassfall {

// Registers every scene and template the app has, and names the scene it opens first.
void RegisterAppScenes(Engine::Runtime& runtime);
const char* FirstSceneName();

}  // namespace Glassfall
