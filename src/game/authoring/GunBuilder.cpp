#include "game/authoring/GunBuilder.h"

#include <memory>

#include <glm/glm.hpp>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Gun.h"

namespace Project {

namespace {

// In the camera's frame: low in the view and close, tilted up a little toward the board.
constexpr glm::vec3 GUN_LOCAL_POSITION{0.0f, -1.15f, 3.2f};
constexpr glm::vec3 GUN_LOCAL_EULER{-12.0f, 0.0f, 0.0f};
constexpr float MUZZLE_Z = 0.95f;

void AddPart(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
             const glm::vec3& size, const glm::vec3& position,
             const std::shared_ptr<Engine::Material>& material) {
    Engine::SceneObject* part = runtime.CreateObject(name, parent);
    part->GetTransform().SetLocalPosition(position);
    part->AddComponent<Engine::MeshRenderer>(Engine::MeshFactory::Box(size), material);
}

Engine::ParticleSystem* BuildSpark(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* object = runtime.CreateObject("Spark", parent);
    object->GetTransform().SetLocalPosition({0.0f, 0.0f, MUZZLE_Z});
    auto* spark = object->AddComponent<Engine::ParticleSystem>();
    spark->playOnAwake = false;
    spark->duration = 0.1f;
    spark->bursts = {{0.0f, 14}};
    spark->startLifetime = {0.06f, 0.14f};
    spark->startSpeed = {2.5f, 5.0f};
    spark->startSize = {0.05f, 0.12f};
    spark->shapeAngle = 18.0f;
    spark->startColor = {1.0f, 0.92f, 0.55f, 1.0f};
    spark->endColor = {1.0f, 0.45f, 0.1f, 0.0f};
    spark->endSizeScale = 0.3f;
    spark->material = std::make_shared<Engine::Material>("MuzzleSpark", glm::vec4(1.0f),
                                                         Engine::ShadingKind::Unlit);
    return spark;
}

}  // namespace

Gun* BuildGun(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* root = runtime.CreateObject("Gun", parent);
    root->GetTransform().SetLocalPosition(GUN_LOCAL_POSITION);
    root->GetTransform().SetLocalRotation(Engine::Math::Euler(GUN_LOCAL_EULER));

    const auto metal = std::make_shared<Engine::Material>(
        "GunMetal", glm::vec4(0.16f, 0.18f, 0.22f, 1.0f), Engine::ShadingKind::Lit);
    const auto trim = std::make_shared<Engine::Material>(
        "GunTrim", glm::vec4(0.85f, 0.55f, 0.18f, 1.0f), Engine::ShadingKind::Lit);
    AddPart(runtime, root, "Body", {0.3f, 0.24f, 0.75f}, {0.0f, 0.0f, 0.0f}, metal);
    AddPart(runtime, root, "Barrel", {0.11f, 0.11f, 0.6f}, {0.0f, 0.04f, 0.65f}, metal);
    AddPart(runtime, root, "Grip", {0.2f, 0.42f, 0.22f}, {0.0f, -0.28f, -0.22f}, metal);
    AddPart(runtime, root, "Sight", {0.06f, 0.06f, 0.2f}, {0.0f, 0.16f, 0.2f}, trim);

    auto* gun = root->AddComponent<Gun>();
    gun->SetSparkEffect(BuildSpark(runtime, root));
    return gun;
}

}  // namespace Project
