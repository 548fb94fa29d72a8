#include "main/AppScenes.h"

#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"
#include "main/EngineTestScene.h"

namespace Glassfall {

void RegisterAppScenes(Engine::Runtime& runtime) {
    Project::RegisterAppAuthoring(runtime);
    // Kept for the runner's own tests and for poking at the engine: --scene EngineTest.
    RegisterEngineTestScene(runtime);
}

const char* FirstSceneName() {
    return Project::BOOT_SCENE_NAME;
}

}  // namespace Glassfall
