/*
 * Creates the boot scene's three objects and wires the attribution script and the social SDK to
 * their users.
 */
#include "game/authoring/BootSceneBuilder.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/app/BootScene.h"
#include "game/app/InstallAttribution.h"
#include "game/app/LocalSocialSdk.h"
#include "game/app/SceneNames.h"
#include "game/app/SocialSdkController.h"

namespace Project {

void BuildBootScene(Engine::Runtime& runtime, Engine::Scene& scene) {
    (void)scene;
    auto* boot = runtime.CreateObject(BOOT_SCENE_NAME)->AddComponent<BootScene>();

    auto* attribution =
        runtime.CreateObject("InstallAttribution")->AddComponent<InstallAttribution>();
    boot->SetAttributionObjectScript(attribution);

    auto* social = runtime.CreateObject("SocialSdkController")->AddComponent<SocialSdkController>();
    // The controller needs its SDK before it wakes, because Awake reports the launch at once and
    // without one only logs a warning.
    social->SetSdk(std::make_unique<LocalSocialSdk>(&runtime.GetTrace()));
}

}  // namespace Project
