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

// In the camera's frame: low and to the right of the view, close, tilted up a little toward the
// board, so that the goal row at the bottom of the board stays in sight.
constexpr glm::vec3 GUN_LOCAL_POSITION{0.72f, -1.38f, 3.0f};
constexpr glm::vec3 GUN_LOCAL_EULER{-12.0f, -6.0f, 0.0f};
constexpr float MUZZLE_Z = 1.02f;

void AddPart(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
             const std::shared_ptr<Engine::Mesh>& mesh, const glm::vec3& position,
             const glm::vec3& euler, const std::shared_ptr<Engine::Material>& material) {
    Engine::SceneObject* part = runtime.CreateObject(name, parent);
    part->GetTransform().SetLocalPosition(position);
    part->GetTransform().SetLocalRotation(Engine::Math::Euler(euler));
    part->AddComponent<Engine::MeshRenderer>(mesh, material);
}

void AddBox(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
            const glm::vec3& size, const glm::vec3& position, const glm::vec3& euler,
            const std::shared_ptr<Engine::Material>& material) {
    AddPart(runtime, parent, name, Engine::MeshFactory::Box(size), position, euler, material);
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
    const auto slide = std::make_shared<Engine::Material>(
        "GunSlide", glm::vec4(0.42f, 0.46f, 0.52f, 1.0f), Engine::ShadingKind::Lit);
    const auto grip = std::make_shared<Engine::Material>(
        "GunGrip", glm::vec4(0.28f, 0.17f, 0.11f, 1.0f), Engine::ShadingKind::Lit);
    const auto trim = std::make_shared<Engine::Material>(
        "GunTrim", glm::vec4(0.85f, 0.55f, 0.18f, 1.0f), Engine::ShadingKind::Lit);
    const auto glow = std::make_shared<Engine::Material>(
        "GunSightDot", glm::vec4(0.4f, 1.0f, 0.55f, 1.0f), Engine::ShadingKind::Unlit);

    // The frame and the slide over it, the slide a little narrower and lighter.
    AddBox(runtime, root, "Frame", {0.26f, 0.14f, 0.7f}, {0.0f, -0.05f, 0.0f}, {}, metal);
    AddBox(runtime, root, "Slide", {0.22f, 0.13f, 0.86f}, {0.0f, 0.08f, 0.06f}, {}, slide);
    // A round barrel standing out of the slide, with a muzzle ring at its end.
    AddPart(runtime, root, "Barrel", Engine::MeshFactory::Capsule(0.055f, 0.5f, 16),
            {0.0f, 0.07f, 0.72f}, {90.0f, 0.0f, 0.0f}, metal);
    AddPart(runtime, root, "Muzzle", Engine::MeshFactory::HexPrism(0.08f, 0.08f),
            {0.0f, 0.07f, 0.94f}, {90.0f, 0.0f, 0.0f}, trim);
    // The grip raked back, the trigger guard in front of it.
    AddBox(runtime, root, "Grip", {0.2f, 0.46f, 0.22f}, {0.0f, -0.3f, -0.2f}, {-18.0f, 0.0f, 0.0f},
           grip);
    AddBox(runtime, root, "TriggerGuard", {0.05f, 0.03f, 0.24f}, {0.0f, -0.24f, 0.05f}, {}, metal);
    AddBox(runtime, root, "Trigger", {0.04f, 0.1f, 0.03f}, {0.0f, -0.17f, 0.02f},
           {15.0f, 0.0f, 0.0f}, trim);
    // The sights: a notched rear sight and a front post with a bright dot.
    AddBox(runtime, root, "RearSightLeft", {0.05f, 0.06f, 0.05f}, {-0.06f, 0.17f, -0.3f}, {},
           metal);
    AddBox(runtime, root, "RearSightRight", {0.05f, 0.06f, 0.05f}, {0.06f, 0.17f, -0.3f}, {},
           metal);
    AddBox(runtime, root, "FrontSight", {0.04f, 0.07f, 0.04f}, {0.0f, 0.175f, 0.42f}, {}, trim);
    AddPart(runtime, root, "SightDot", Engine::MeshFactory::Sphere(0.022f, 10, 6),
            {0.0f, 0.21f, 0.42f}, {}, glow);

    auto* gun = root->AddComponent<Gun>();
    gun->SetSparkEffect(BuildSpark(runtime, root));
    return gun;
}

}  // namespace Project
