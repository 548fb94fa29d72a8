#include "game/authoring/effects/EffectTemplates.h"

#include "engine/Runtime.h"
#include "game/actors/EffectId.h"
#include "game/actors/EffectManager.h"
#include "game/authoring/effects/GlassBreakEffect.h"

namespace Project {

void RegisterEffectTemplates(Engine::Runtime& runtime) {
    // Made once here and captured, so all copies of the effect share one mesh and one material.
    GlassBreakLook look = MakeGlassBreakLook();
    runtime.GetResources().RegisterTemplate(
        EffectManager::ResourcePath(EffectId::GlassCracked),
        [look](Engine::Runtime& rt, Engine::SceneObject* parent) {
            return BuildGlassBreakEffect(rt, parent, look);
        });
}

}  // namespace Project
