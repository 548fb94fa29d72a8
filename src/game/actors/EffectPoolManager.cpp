/*
 * Lends out effect copies that were built in advance, so playing one only switches an existing
 * object on and moves it. AddPool builds the copies through the effect manager and parks them,
 * switched off, under this object. StartPlay hands out a free slot as an element, and EndPlay uses
 * that element to find the slot again and park its copy. The slots in _pools hold the lending
 * state; an element held by a borrower is only a key to it.
 */
#include "game/actors/EffectPoolManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EffectManager.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

namespace {

// The engine wakes a particle system once, not each time its object is switched on; a lent copy
// replays its effects here, so every break plays from its start like a fresh one.
void ReplayEffects(Engine::SceneObject& object) {
    std::vector<Engine::ParticleSystem*> systems;
    object.GetComponentsInChildren(systems, true);
    for (Engine::ParticleSystem* system : systems) {
        // Systems without playOnAwake are left as they are, so lending a copy does not start them.
        if (system->playOnAwake) {
            system->Restart();
        }
    }
}

// A copy taken back stops at once: its leftover particles must not show up on the next lend.
void ClearEffects(Engine::SceneObject& object) {
    std::vector<Engine::ParticleSystem*> systems;
    object.GetComponentsInChildren(systems, true);
    for (Engine::ParticleSystem* system : systems) {
        system->Stop(true);
    }
}

}  // namespace

Engine::Handle<EffectPoolManager>& EffectPoolManager::CurrentInstance() {
    // One handle shared by every manager, made on first use. Constructing a second manager points
    // it at the newer one; when that one is destroyed, an older manager still alive does not come
    // back as the instance.
    static Engine::Handle<EffectPoolManager> instance;
    return instance;
}

EffectPoolManager::EffectPoolManager() {
    CurrentInstance() = Engine::Handle<EffectPoolManager>(this);
}

EffectPoolManager* EffectPoolManager::Instance() {
    return CurrentInstance().Get();
}

void EffectPoolManager::AddPool(EffectId effectId, int number) {
    // Removal comes first because the emplace at the end would not overwrite an existing entry. If
    // a later step fails, the effect is therefore left with no pool, not with its old one.
    RemovePool(effectId);
    const int id = static_cast<int>(effectId);
    EffectManager* effects = EffectManager::Instance();
    if (effects == nullptr) {
        Engine::LogError("Effect pool {}: the effect manager is not initialised; no pool is built",
                         id);
        return;
    }
    if (!effects->Preload(effectId)) {
        Engine::LogError("Effect pool {}: the effect template '{}' is missing; no pool is built",
                         id, EffectManager::ResourcePath(effectId));
        return;
    }
    std::vector<EffectPoolInnerElement> pool;
    // A negative number would turn into a huge size_t, hence the clamp. With 0 or less the loop
    // makes nothing and an empty pool is stored: HasPool is true, but StartPlay finds no copy.
    pool.reserve(static_cast<std::size_t>(std::max(number, 0)));
    for (int i = 0; i < number; ++i) {
        Engine::SceneObject* copy = effects->Play(effectId, &Object());
        if (copy == nullptr) {
            // The template failed while building; whatever was copied goes, and no half pool
            // stays behind.
            Engine::LogError("Effect pool {}: copy {} of '{}' failed; no pool is built", id, i,
                             EffectManager::ResourcePath(effectId));
            DestroyPoolObjects(pool);
            return;
        }
        Kiln::SetActiveSafe(copy, false);
        // The index given here equals the element's place in the vector. EndPlay relies on that,
        // so single elements must not be erased or reordered.
        pool.emplace_back(effectId, i, copy);
    }
    // The pool becomes visible only when it is complete.
    _pools.emplace(effectId, std::move(pool));
}

void EffectPoolManager::DestroyPoolObjects(std::vector<EffectPoolInnerElement>& pool) {
    for (EffectPoolInnerElement& element : pool) {
        GetRuntime().Destroy(element.EffectObject());
    }
    pool.clear();
}

void EffectPoolManager::RemovePool(EffectId effectId) {
    auto it = _pools.find(effectId);
    if (it == _pools.end()) {
        return;
    }
    DestroyPoolObjects(it->second);
    _pools.erase(it);
}

std::optional<EffectPoolElement> EffectPoolManager::StartPlay(EffectId effectId,
                                                              Engine::SceneObject* parent) {
    auto it = _pools.find(effectId);
    if (it == _pools.end()) {
        return std::nullopt;
    }
    // The search starts at slot 0 on each call: with slots 0 and 2 out of three lent, slot 1 is
    // taken.
    for (EffectPoolInnerElement& element : it->second) {
        if (element.isUsed) {
            continue;
        }
        Engine::SceneObject* object = element.EffectObject();
        if (object == nullptr) {
            // Destroyed behind the pool's back (its borrower's parent went away); the slot is
            // lost, the others still serve.
            continue;
        }
        element.isUsed = true;
        Kiln::SetActiveSafe(object, true);
        object->SetParent(parent);
        // Replaying comes last, when the copy is already switched on and under its borrower.
        ReplayEffects(*object);
        // Copies only the base part, so the borrower gets no isUsed flag of its own.
        return EffectPoolElement(element);
    }
    return std::nullopt;
}

void EffectPoolManager::EndPlay(const EffectPoolElement& effectPoolElement) {
    auto it = _pools.find(effectPoolElement.EffectId());
    const int index = effectPoolElement.PoolIndex();
    if (it == _pools.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
        Engine::LogWarning("Effect pool {}: element {} is not in a pool; nothing taken back",
                           static_cast<int>(effectPoolElement.EffectId()), index);
        return;
    }
    // The stored element is the one that counts; the caller's copy only names it.
    EffectPoolInnerElement& element = it->second[static_cast<std::size_t>(index)];
    // After a pool was rebuilt, an old element's index can still be in range but names a different
    // copy. Comparing the objects keeps such an element from taking back a copy lent to someone
    // else.
    if (element.EffectObject() != effectPoolElement.EffectObject()) {
        Engine::LogWarning(
            "Effect pool {}: element {} belongs to a pool that was replaced; nothing taken back",
            static_cast<int>(effectPoolElement.EffectId()), index);
        return;
    }
    if (Engine::SceneObject* object = element.EffectObject()) {
        ClearEffects(*object);
        Kiln::SetActiveSafe(object, false);
        object->SetParent(&Object());
    }
    // Also reached when the copy was destroyed while lent: both handles then give null and match.
    // The slot no longer counts as used, yet StartPlay keeps skipping it.
    element.isUsed = false;
}

int EffectPoolManager::PoolSize(EffectId effectId) const {
    auto it = _pools.find(effectId);
    // Counts slots, including those whose copy was destroyed elsewhere.
    return it == _pools.end() ? 0 : static_cast<int>(it->second.size());
}

int EffectPoolManager::UsedCount(EffectId effectId) const {
    auto it = _pools.find(effectId);
    if (it == _pools.end()) {
        return 0;
    }
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const auto& element) { return element.isUsed; }));
}

void EffectPoolManager::OnDestroy() {
    // Lent copies hang under their borrowers, not under this object, so they have to be destroyed
    // by name here.
    for (auto& [effectId, pool] : _pools) {
        DestroyPoolObjects(pool);
    }
    _pools.clear();
}

}  // namespace Project
