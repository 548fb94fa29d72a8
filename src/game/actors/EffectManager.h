#pragma once

#include <map>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/actors/EffectId.h"

namespace Engine {
class SceneObject;
}

namespace Project {

// The app-wide loader of effect templates by id. A template is a factory registered with the
// engine's resources under the effect's path; the manager remembers which ids resolved, so a
// copy needs no second look-up.
class EffectManager {
public:
    static constexpr const char* RESOURCE_PATH_FORMAT = "Common/Effects/EF_{0:D3}/EF_{0:D3}";

    // None before Initialize and after Release.
    static EffectManager* Instance();
    static void Initialize();
    static std::string ResourcePath(EffectId id);

    void Release();
    void UnloadAll();

    // The template's resource path; none (with a warning) when no template is registered under
    // it. A miss is not remembered, so a template registered later is found.
    std::optional<std::string> Preload(EffectId id);
    // A copy of the effect under `parent` (or at the top of the current scene) at the
    // template's own local position; none when the template is missing.
    Engine::SceneObject* Play(EffectId id, Engine::SceneObject* parent);
    Engine::SceneObject* Play(EffectId id, Engine::SceneObject* parent,
                              const glm::vec3& localPosition);

private:
    std::map<EffectId, std::string> _preloadedTemplates;
};

}  // namespace Project
