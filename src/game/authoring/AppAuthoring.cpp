/*
 * Ties template paths and scene names to the functions that build them, so that the rest of the
 * app can ask for either by name. Templates go to the runtime's resources and scenes to its scene
 * system.
 */
#include "game/authoring/AppAuthoring.h"

#include "engine/Runtime.h"
#include "game/app/SceneNames.h"
#include "game/authoring/BlackFaderTemplate.h"
#include "game/authoring/BootSceneBuilder.h"
#include "game/authoring/EnemyTemplate.h"
#include "game/authoring/GoalMarkerTemplate.h"
#include "game/authoring/HintRingTemplate.h"
#include "game/authoring/IngameSceneBuilder.h"
#include "game/authoring/LoadingSceneBuilder.h"
#include "game/authoring/TemplateSceneBuilder.h"
#include "game/authoring/TileTemplates.h"
#include "game/authoring/effects/EffectTemplates.h"

namespace Project {

void RegisterAppAuthoring(Engine::Runtime& runtime) {
    // Before the effect manager starts, which the first scene's bootstrap does.
    RegisterEffectTemplates(runtime);
    runtime.GetResources().RegisterTemplate(BLACK_FADER_TEMPLATE_PATH, BuildBlackFader);
    RegisterTileTemplates(runtime);
    RegisterGoalMarkerTemplate(runtime);
    RegisterEnemyTemplate(runtime);
    RegisterHintRingTemplate(runtime);

    Engine::SceneSystem& scenes = runtime.GetScenes();
    // These are the same constants the scenes pass when they ask for a change, as TemplateScene
    // does with INGAME_SCENE_NAME, so both sides must keep using them.
    scenes.RegisterBuilder(BOOT_SCENE_NAME, BuildBootScene);
    scenes.RegisterBuilder(LOADING_SCENE_NAME, BuildLoadingScene);
    scenes.RegisterBuilder(TEMPLATE_SCENE_NAME, BuildTemplateScene);
    scenes.RegisterBuilder(INGAME_SCENE_NAME, BuildIngameScene);
}

}  // namespace Project
