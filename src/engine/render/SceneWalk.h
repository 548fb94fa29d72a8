#pragma once

#include <cstddef>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace Engine {

namespace Detail {
template <class Visit>
void WalkActive(SceneObject& object, Visit& visit) {
    if (!object.ActiveInHierarchy()) {
        return;  // nothing below an inactive object is active either
    }
    visit(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        WalkActive(*object.Child(i), visit);
    }
}
}  // namespace Detail

// Calls `visit(SceneObject&)` for every object active in the hierarchy: the loaded scenes in
// load order, then the persistent scene; parents before children, siblings in order. The visitor
// must not add or remove objects.
template <class Visit>
void ForEachActiveObject(Runtime& runtime, Visit&& visit) {
    SceneSystem& scenes = runtime.GetScenes();
    auto walkScene = [&visit](Scene& scene) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            Detail::WalkActive(*scene.Root(i), visit);
        }
    };
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (Scene* scene = scenes.LoadedAt(i)) {
            walkScene(*scene);
        }
    }
    walkScene(scenes.PersistentScene());
}

}  // namespace Engine
