#include "game/authoring/effects/GlassBreakEffect.h"

#include <vector>

#include <glm/glm.hpp>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace Project {

namespace {

constexpr glm::vec3 GLASS_TINT{0.80f, 0.96f, 1.0f};
constexpr float GLASS_ALPHA = 0.85f;
constexpr int SHARD_COUNT = 20;

// An uneven sliver, not an equilateral triangle, so the spinning pieces read as broken glass.
// Both faces are built: a shard tumbles and shows either side.
std::shared_ptr<Engine::Mesh> MakeShardMesh() {
    const glm::vec3 a{0.0f, 0.6f, 0.0f};
    const glm::vec3 b{0.4f, -0.3f, 0.0f};
    const glm::vec3 c{-0.35f, -0.4f, 0.0f};
    std::vector<glm::vec3> positions{a, b, c, a, c, b};
    std::vector<glm::vec3> normals{{0, 0, -1}, {0, 0, -1}, {0, 0, -1},
                                   {0, 0, 1},  {0, 0, 1},  {0, 0, 1}};
    std::vector<glm::vec2> uvs{{0.5f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f},
                               {0.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    std::vector<std::uint32_t> indices{0, 1, 2, 3, 4, 5};
    auto mesh = std::make_shared<Engine::Mesh>("GlassShard");
    mesh->SetData(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
    return mesh;
}

void ConfigureShards(Engine::ParticleSystem& shards, const GlassBreakLook& look) {
    shards.maxParticles = SHARD_COUNT;
    // One burst at the start, nothing after: the tile breaks once.
    shards.duration = 0.1f;
    shards.looping = false;
    // The pool lends a switched-off copy and only switches it on, so the copy must play by itself
    // when it wakes (and the pool replays it on every lend).
    shards.playOnAwake = true;
    shards.bursts = {{0.0f, SHARD_COUNT}};
    shards.startLifetime = {0.5f, GLASS_BREAK_MAX_LIFETIME};
    shards.startSpeed = {1.8f, 3.2f};
    shards.startSize = {0.06f, 0.16f};
    shards.startRotation = {0.0f, 360.0f};
    shards.angularVelocity = {-720.0f, 720.0f};
    shards.gravity = 9.0f;
    // Out of the whole face of the tile, fanning wide, so the pieces fly out as well as up.
    shards.shape = Engine::ParticleSystem::Shape::Cone;
    shards.shapeAngle = 55.0f;
    shards.shapeRadius = 0.35f;
    shards.startColor = glm::vec4(GLASS_TINT, GLASS_ALPHA);
    shards.endColor = glm::vec4(GLASS_TINT, 0.0f);
    shards.endSizeScale = 0.7f;
    shards.simulationSpace = Engine::ParticleSystem::Space::Local;
    shards.material = look.material;
    shards.mesh = look.shardMesh;
}

}  // namespace

GlassBreakLook MakeGlassBreakLook() {
    GlassBreakLook look;
    look.shardMesh = MakeShardMesh();
    // White: the particles carry the tint and the fade in their own colour.
    look.material = std::make_shared<Engine::Material>("GlassShard", glm::vec4(1.0f),
                                                       Engine::ShadingKind::Translucent);
    look.material->rimStrength = 0.6f;
    return look;
}

Engine::SceneObject* BuildGlassBreakEffect(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                           const GlassBreakLook& look) {
    Engine::SceneObject* root = runtime.CreateObject("EF_007", parent);
    // The emitter's cone runs along its local +z; tipping it back turns the cone straight up
    // while the root stays unrotated for whoever places it.
    Engine::SceneObject* emitter = runtime.CreateObject("Shards", root);
    emitter->GetTransform().SetLocalRotation(Engine::Math::Euler(-90.0f, 0.0f, 0.0f));
    ConfigureShards(*emitter->AddComponent<Engine::ParticleSystem>(), look);
    return root;
}

}  // namespace Project
