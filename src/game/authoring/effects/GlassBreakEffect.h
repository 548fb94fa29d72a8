#pragma once

#include <memory>

namespace Engine {
class Material;
class Mesh;
class Runtime;
class SceneObject;
}  // namespace Engine

namespace Project {

// The look shared by every copy of the glass-break effect: one shard mesh and one material, so a
// pool of a hundred copies holds one of each.
struct GlassBreakLook {
    std::shared_ptr<Engine::Mesh> shardMesh;
    std::shared_ptr<Engine::Material> material;
};

// The glass-break effect a shot tile leaves behind: pale-cyan translucent shards burst out and
// up from the tile's face, spin, fall back under gravity and fade out. The whole effect is over
// within GLASS_BREAK_MAX_LIFETIME, the time a sinking tile lends it from the pool.
inline constexpr float GLASS_BREAK_MAX_LIFETIME = 0.75f;

GlassBreakLook MakeGlassBreakLook();
// The effect's root "EF_007" under `parent`, at the origin of its parent; its shards play when
// the object wakes and each time the pool lends it.
Engine::SceneObject* BuildGlassBreakEffect(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                           const GlassBreakLook& look);

}  // namespace Project
