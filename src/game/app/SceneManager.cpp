/*
 * Brings the app's services up on top of the base scene manager and takes them down again.
 * Initialize works in a fixed order: fader, effect manager, instance slot, common data, sound
 * switch, saved play data. Broken authored data leaves that path through StopForAuthoringError,
 * which shares ReleaseAppServices with OnDestroy, so the release has to cope with a start-up that
 * got only part of the way.
 */
#include "game/app/SceneManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/actors/EffectManager.h"
#include "game/app/CommonData.h"
#include "game/app/SceneNames.h"
#include "game/app/SoundManager.h"
#include "game/app/Transition.h"
#include "kiln/data/SimpleCsvDataLoader.h"
#include "kiln/scenemanagement/SceneBase.h"
#include "persistence/PlayerPrefs.h"

namespace Project {

namespace {
// A handle, so that it reads empty once the runtime that owns the manager has gone.
Engine::Handle<SceneManager>& InstanceSlot() {
    static Engine::Handle<SceneManager> instance;
    return instance;
}
}  // namespace

SceneManager* SceneManager::Instance() {
    return InstanceSlot().Get();
}

// Defined here, where CommonData is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
SceneManager::~SceneManager() = default;

void SceneManager::Initialize(Kiln::SceneManagement::SceneBase* initialPrimaryScene) {
    Kiln::SceneManagement::SceneManager::Initialize(initialPrimaryScene);

    Engine::Runtime& runtime = GetRuntime();
    if (!runtime.GetResources().HasTemplate(BLACK_FADER_TEMPLATE_PATH)) {
        StopForAuthoringError(
            fmt::format("the fader template '{}' is not registered", BLACK_FADER_TEMPLATE_PATH));
        return;
    }
    Engine::SceneObject* fader =
        runtime.GetResources().Instantiate(BLACK_FADER_TEMPLATE_PATH, &Object());
    Transition* transition = fader != nullptr ? fader->GetComponent<Transition>() : nullptr;
    if (transition == nullptr) {
        StopForAuthoringError(
            fmt::format("the fader template '{}' made no Transition", BLACK_FADER_TEMPLATE_PATH));
        return;
    }

    EffectManager::Initialize();
    // From here Instance() answers, but GetCommonData() stays null until the next step succeeds,
    // so callers have to check both. A failure below empties the slot again.
    InstanceSlot() = Engine::Handle<SceneManager>(this);

    try {
        _commonData = std::make_unique<CommonData>(runtime);
    } catch (const Kiln::CsvDataError& error) {
        StopForAuthoringError(fmt::format("the stage table cannot be read ({})", error.what()));
        return;
    }
    // SceneBase takes its fader from this handle; while it is empty, a change of scene is dropped
    // with an error.
    _commonData->transition = Engine::Handle<Transition>(transition);
    // The lambda captures nothing and looks the manager up on each call, so it holds no pointer
    // that could outlive the manager. Without a manager or common data it answers that sound is
    // on.
    SoundManager::Instance().SetSoundSwitch([] {
        const SceneManager* manager = Instance();
        return manager == nullptr || manager->GetCommonData() == nullptr ||
               manager->GetCommonData()->isSoundOn;
    });
    // The store's first use places its own object under the root, which the base has made the
    // app's by now.
    _commonData->LoadPlayData();

    runtime.GetTrace().Emit(
        "bootstrap",
        {{"scene", initialPrimaryScene != nullptr ? initialPrimaryScene->Object().Name() : ""},
         {"stageId", _commonData->stageId},
         {"stages", _commonData->stageDataLoader.Rows().size()}});
}

void SceneManager::OnDestroy() {
    ReleaseAppServices();
}

void SceneManager::OnApplicationPause(bool paused) {
    SoundManager::Instance().OnApplicationPause(paused);
}

void SceneManager::StopForAuthoringError(const std::string& what) {
    Engine::LogError("The app cannot start: {}. This is an authoring error; the run stops.", what);
    ReleaseAppServices();
    GetRuntime().GetApplication().Quit(AUTHORING_ERROR_EXIT_CODE);
    // Halted, not half-started: no first frame, so no scene's load sequence ever runs.
    SetEnabled(false);
}

void SceneManager::ReleaseAppServices() {
    // Clears the slot only if it names this manager, so one that failed before registering leaves
    // another's entry alone.
    if (InstanceSlot().Get() == this) {
        InstanceSlot().Reset();
    }
    _commonData.reset();
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->Release();
    }
    SoundManager::DestroyInstance();
    PlayerPrefs::ResetForTests();
}

}  // namespace Project
