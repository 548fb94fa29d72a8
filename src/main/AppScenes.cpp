#include "main/AppScenes.h"

#include "main/EngineTestScene.h"

namespace Glassfall {

void RegisterAppScenes(Engine::Runtime& runtime) {
    RegisterEngineTestScene(runtime);
}

const char* FirstSceneName() {
    return ENGINE_TEST_SCENE;
}

}  // namespace Glassfall
