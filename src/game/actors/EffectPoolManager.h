#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/actors/EffectId.h"
#include "game/actors/EffectPoolElement.h"

namespace Engine {
class SceneObject;
}

namespace Project {

// Fixed pools of effect copies made while a scene loads, lent out and taken back during play, so
// no effect object is created or destroyed mid-match. A pool never grows: when every copy is
// out, the caller simply plays no effect.
class EffectPoolManager : public Engine::Component {
public:
    class EffectPoolInnerElement : public EffectPoolElement {
    public:
        using EffectPoolElement::EffectPoolElement;
        bool isUsed = false;
    };

    EffectPoolManager();

    // The pool manager made last; none once it is destroyed.
    static EffectPoolManager* Instance();

    // Replaces any pool of `effectId` (its copies are destroyed, lent out or not) with `number`
    // fresh, switched-off copies under this object. A missing effect template is an authoring
    // error: it is logged and no pool is built.
    void AddPool(EffectId effectId, int number);
    void RemovePool(EffectId effectId);
    bool HasPool(EffectId effectId) const { return _pools.contains(effectId); }
    // Lends the first free copy: switched on, replayed, and moved under `parent` keeping its
    // local pose. None when there is no pool or every copy is out.
    std::optional<EffectPoolElement> StartPlay(EffectId effectId, Engine::SceneObject* parent);
    // Takes the copy back: switched off and returned under this object.
    void EndPlay(const EffectPoolElement& effectPoolElement);

    // The number of copies in the pool, and how many are lent out (0 for no pool).
    int PoolSize(EffectId effectId) const;
    int UsedCount(EffectId effectId) const;

protected:
    void OnDestroy() override;

private:
    static Engine::Handle<EffectPoolManager>& CurrentInstance();
    void DestroyPoolObjects(std::vector<EffectPoolInnerElement>& pool);

    std::map<EffectId, std::vector<EffectPoolInnerElement>> _pools;
};

}  // namespace Project
