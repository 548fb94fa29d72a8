/*
 * Builds the persistent app frame when no scene manager exists yet, then hands the waking scene to
 * the new manager as its first primary scene. Awake sets up the root, the UI event system and the
 * sound manager first and adds the scene manager last. The manager's Initialize records the
 * instance that Awake tests for, so later scenes return early.
 */
#include "kiln/scenemanagement/SceneBase.h"

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/EventSystem.h"
#include "kiln/scenemanagement/SceneManager.h"
#include "kiln/sound/SoundManager.h"

namespace Kiln::SceneManagement {

namespace {
// Sound ids become resource paths through these, by category: sound effects, then music.
const std::vector<std::string> SOUND_RESOURCE_PATH_FORMATS = {"Common/SE/SE{0:D3}",
                                                              "Common/BGM/BGM{0:D3}"};
}  // namespace

SceneManager* SceneBase::AddSceneManagerComponent(Engine::SceneObject& rootObject) {
    return rootObject.AddComponent<SceneManager>();
}

Engine::Sequence SceneBase::Load() {
    co_await Engine::NextFrame{};
}

void SceneBase::Awake() {
    // Every later scene finds the frame already built; a second root would mean two managers.
    if (SceneManager::BaseInstance() != nullptr) {
        return;
    }
    Engine::Runtime& runtime = GetRuntime();
    Engine::SceneObject* root = runtime.CreateObject("Root");
    // Done before the children are created, so everything built under this root outlives the scene
    // that happened to open first.
    runtime.GetScenes().MoveToPersistent(*root);

    Engine::SceneObject* eventSystem = runtime.CreateObject("EventSystem", root);
    eventSystem->AddComponent<Engine::EventSystem>();

    Engine::SceneObject* sound = runtime.CreateObject("SoundManager", root);
    sound->AddComponent<Engine::AudioListener>();
    // A format's position in the list is its category: category 1 with id 7 gives
    // "Common/BGM/BGM007".
    sound->AddComponent<Kiln::SoundManager>()->Initialize(SOUND_RESOURCE_PATH_FORMATS);

    SceneManager* manager = AddSceneManagerComponent(*root);
    if (manager == nullptr) {
        Engine::LogError("Scene '{}' added no scene manager to the persistent root",
                         Object().Name());
        return;
    }
    manager->Initialize(this);
}

}  // namespace Kiln::SceneManagement
