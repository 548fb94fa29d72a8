/*
 * Forwards scene registration and the first scene's name to Project, keeping game headers out of
 * callers.
 */
#include "main/AppScenes.h"

#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"

namespace Glassfall {

void RegisterAppScenes(Engine::Runtime& runtime) {
    Project::RegisterAppAuthoring(runtime);
}

const char* FirstSceneName() {
    return Project::BOOT_SCENE_NAME;
}

}  // namespace Glassfall
