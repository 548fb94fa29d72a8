/*
 * Resolves effect ids to template paths and builds copies of those templates, through one manager
 * kept in a function-local static. Initialize must run before Instance returns anything, and
 * Release empties the storage again. Both Play overloads go through Preload, so an effect need not
 * be preloaded by hand, and a missing template ends in a warning and a null result.
 */
#include "game/actors/EffectManager.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "kiln/sound/ResourcePathFormat.h"

namespace Project {

namespace {

// The static is created on first use, so it does not depend on the initialisation order of other
// globals.
std::unique_ptr<EffectManager>& Storage() {
    static std::unique_ptr<EffectManager> instance;
    return instance;
}

Engine::Runtime* CurrentRuntime() {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime == nullptr) {
        Engine::LogError("EffectManager: no engine is running; no effect can be loaded");
    }
    return runtime;
}

}  // namespace

EffectManager* EffectManager::Instance() {
    return Storage().get();
}

// A second call destroys the previous manager, so pointers obtained from Instance before it must
// not be used any more.
void EffectManager::Initialize() {
    auto manager = std::make_unique<EffectManager>();
    manager->UnloadAll();
    Storage() = std::move(manager);
}

std::string EffectManager::ResourcePath(EffectId id) {
    return Kiln::FormatResourcePath(RESOURCE_PATH_FORMAT, static_cast<int>(id));
}

void EffectManager::Release() {
    UnloadAll();
    // Last: the storage owns this manager.
    if (Storage().get() == this) {
        Storage().reset();
    }
}

void EffectManager::UnloadAll() {
    // Templates are factories owned by the engine's resources; forgetting them is all there is.
    _preloadedTemplates.clear();
}

std::optional<std::string> EffectManager::Preload(EffectId id) {
    // A known id returns before the engine is asked, so a successful look-up is not repeated until
    // UnloadAll clears the map.
    if (auto it = _preloadedTemplates.find(id); it != _preloadedTemplates.end()) {
        return it->second;
    }
    Engine::Runtime* runtime = CurrentRuntime();
    if (runtime == nullptr) {
        return std::nullopt;
    }
    std::string path = ResourcePath(id);
    if (!runtime->GetResources().HasTemplate(path)) {
        Engine::LogWarning("Effect {}: no template at '{}'", static_cast<int>(id), path);
        return std::nullopt;
    }
    // Stored only after the template was found; failures leave no entry and are tried again on the
    // next call.
    _preloadedTemplates[id] = path;
    return path;
}

Engine::SceneObject* EffectManager::Play(EffectId id, Engine::SceneObject* parent) {
    const std::optional<std::string> path = Preload(id);
    if (!path) {
        return nullptr;
    }
    Engine::Runtime& runtime =
        parent != nullptr ? parent->GetRuntime() : *Engine::Runtime::Instance();
    // The factory places the root at the template's own local position.
    return runtime.GetResources().Instantiate(*path, parent);
}

Engine::SceneObject* EffectManager::Play(EffectId id, Engine::SceneObject* parent,
                                         const glm::vec3& localPosition) {
    Engine::SceneObject* copy = Play(id, parent);
    if (copy != nullptr) {
        // Applied after the copy is built, so it replaces the template's own local position.
        copy->GetTransform().SetLocalPosition(localPosition);
    }
    return copy;
}

}  // namespace Project
