#pragma once

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "game/actors/EffectId.h"

namespace Project {

// A handle on one pooled copy of an effect: which pool, which slot, and the copy itself.
class EffectPoolElement {
public:
    EffectPoolElement(Project::EffectId effectId, int poolIndex, Engine::SceneObject* effectObject)
        : _effectId(effectId), _poolIndex(poolIndex), _effectObject(effectObject) {}

    Project::EffectId EffectId() const { return _effectId; }
    int PoolIndex() const { return _poolIndex; }
    // None once the copy is destroyed.
    Engine::SceneObject* EffectObject() const { return _effectObject.Get(); }

private:
    Project::EffectId _effectId;
    int _poolIndex;
    Engine::Handle<Engine::SceneObject> _effectObject;
};

}  // namespace Project
