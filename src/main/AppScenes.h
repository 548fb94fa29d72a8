#pragma once

namespace Engine {
class Runtime;
}

namespace Glassfall {

// Registers every scene the app can open and names the one it opens first.
void RegisterAppScenes(Engine::Runtime& runtime);
const char* FirstSceneName();

}  // namespace Glassfall
