#include "game/authoring/EnemyTemplate.h"

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Trig.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Enemy.h"
#include "game/actors/ReadableScale.h"
#include "game/authoring/PoseTurnCache.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/PathFollower.h"

namespace Project {

namespace {

constexpr float TWO_PI = 6.2831853f;
// The figure stands on the glass, whose top is 0.1 above the cell centre.
constexpr float MODEL_BASE_Y = 0.1f;
constexpr glm::vec3 SHOULDER{0.16f, 0.44f, 0.0f};
constexpr glm::vec3 HIP{0.07f, 0.22f, 0.0f};

struct EnemyLook {
    std::shared_ptr<Engine::Mesh> body = Engine::MeshFactory::Capsule(0.15f, 0.36f, 20);
    std::shared_ptr<Engine::Mesh> head = Engine::MeshFactory::Sphere(0.13f, 20, 12);
    std::shared_ptr<Engine::Mesh> eye = Engine::MeshFactory::Sphere(0.04f, 10, 6);
    std::shared_ptr<Engine::Mesh> pupil = Engine::MeshFactory::Sphere(0.02f, 8, 5);
    std::shared_ptr<Engine::Mesh> arm = Engine::MeshFactory::Capsule(0.04f, 0.2f, 10);
    std::shared_ptr<Engine::Mesh> leg = Engine::MeshFactory::Capsule(0.05f, 0.18f, 10);
    // A dark disc under the feet, flattened from a sphere: it marks the figure against the pale
    // glass from far away.
    std::shared_ptr<Engine::Mesh> shadow = Engine::MeshFactory::Sphere(0.24f, 20, 6);
    // Warm red against the cyan glass and the blue water.
    std::shared_ptr<Engine::Material> skin = std::make_shared<Engine::Material>(
        "EnemySkin", glm::vec4(1.0f, 0.46f, 0.30f, 1.0f), Engine::ShadingKind::Lit);
    std::shared_ptr<Engine::Material> limb = std::make_shared<Engine::Material>(
        "EnemyLimb", glm::vec4(0.80f, 0.28f, 0.20f, 1.0f), Engine::ShadingKind::Lit);
    std::shared_ptr<Engine::Material> eyeWhite = std::make_shared<Engine::Material>(
        "EnemyEye", glm::vec4(0.97f, 0.97f, 0.95f, 1.0f), Engine::ShadingKind::Lit);
    std::shared_ptr<Engine::Material> eyePupil = std::make_shared<Engine::Material>(
        "EnemyPupil", glm::vec4(0.06f, 0.05f, 0.08f, 1.0f), Engine::ShadingKind::Unlit);
    std::shared_ptr<Engine::Material> ground = std::make_shared<Engine::Material>(
        "EnemyShadow", glm::vec4(0.03f, 0.05f, 0.12f, 1.0f), Engine::ShadingKind::Unlit);

    EnemyLook() {
        // A dark outline keeps the figure apart from the pale glass it walks on.
        skin->rimStrength = 0.9f;
        limb->rimStrength = 0.9f;
    }
};

Engine::SceneObject* AddMesh(Engine::SceneObject* parent, const char* name,
                             const std::shared_ptr<Engine::Mesh>& mesh,
                             const std::shared_ptr<Engine::Material>& material,
                             const glm::vec3& position) {
    Engine::SceneObject* part = parent->CreateChild(name);
    part->GetTransform().SetLocalPosition(position);
    part->AddComponent<Engine::MeshRenderer>(mesh, material);
    return part;
}

// A limb turns about its pivot (shoulder or hip); the mesh hangs below it.
Engine::SceneObject* AddLimb(Engine::SceneObject* parent, const char* name, const glm::vec3& pivot,
                             const std::shared_ptr<Engine::Mesh>& mesh,
                             const std::shared_ptr<Engine::Material>& material, float length) {
    Engine::SceneObject* joint = parent->CreateChild(name);
    joint->GetTransform().SetLocalPosition(pivot);
    AddMesh(joint, "Mesh", mesh, material, {0.0f, -length * 0.5f, 0.0f});
    return joint;
}

// The pose of one frame: how high the model floats, the limbs' swings forward (about x) and
// outward (about z, positive lifts an arm away from the body).
struct Pose {
    float lift = 0.0f;
    float armSwing = 0.0f;
    float armRaise = 0.0f;
    float legSwing = 0.0f;
    float lean = 0.0f;
};

void ApplyPose(Engine::SceneObject& model, const Pose& pose, PoseTurnCache& turns) {
    model.GetTransform().SetLocalPosition({0.0f, pose.lift, 0.0f});
    model.GetTransform().SetLocalRotation(turns.Euler(pose.lean, 0.0f));
    // Children in the order the template adds them: body, head, arms, legs.
    auto turn = [&model, &turns](std::size_t child, float swing, float raise) {
        model.Child(child)->GetTransform().SetLocalRotation(turns.Euler(swing, raise));
    };
    turn(2, pose.armSwing, -pose.armRaise);
    turn(3, -pose.armSwing, pose.armRaise);
    turn(4, -pose.legSwing, 0.0f);
    turn(5, pose.legSwing, 0.0f);
}

Engine::AnimationClip MakeClip(const char* name, float length, bool loop,
                               Pose (*poseAt)(float phase),
                               const std::shared_ptr<PoseTurnCache>& turns) {
    Engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.pose = [length, poseAt, turns](Engine::SceneObject& model, float time) {
        ApplyPose(model, poseAt(time / length), *turns);
    };
    return clip;
}

Pose IdlePose(float phase) {
    const float s = Engine::Math::Sin(phase * TWO_PI);
    return {0.012f * s, 4.0f * s, 8.0f, 0.0f, 0.0f};
}

Pose WalkPose(float phase) {
    const float s = Engine::Math::Sin(phase * TWO_PI);
    return {0.03f * std::abs(s), 28.0f * s, 6.0f, 32.0f * s, 8.0f};
}

Pose WinPose(float phase) {
    // Hops with both arms up, waving.
    const float hop = std::abs(Engine::Math::Sin(phase * TWO_PI * 0.5f));
    return {0.16f * hop, 0.0f, 150.0f + 20.0f * Engine::Math::Sin(phase * TWO_PI), 10.0f * hop,
            -6.0f};
}

Pose LosePose(float phase) {
    // Flails as the floor gives way.
    const float s = Engine::Math::Sin(phase * TWO_PI);
    return {0.0f, 40.0f * s, 110.0f + 35.0f * s, 40.0f * s, -14.0f};
}

void AddClips(Engine::Animator& animator, const std::shared_ptr<PoseTurnCache>& turns) {
    // The first state is the default one.
    animator.AddState("Idle", MakeClip("Idle", 1.2f, true, IdlePose, turns));
    animator.AddState("Walk", MakeClip("Walk", 0.42f, true, WalkPose, turns));
    animator.AddState("Win", MakeClip("Win", 0.5f, true, WinPose, turns));
    animator.AddState("Lose", MakeClip("Lose", 0.32f, true, LosePose, turns));
    animator.AddTriggerTransition(Enemy::TRIGGER_WALK, "Walk");
    animator.AddTriggerTransition(Enemy::TRIGGER_IDLE, "Idle");
    animator.AddTriggerTransition(Enemy::TRIGGER_WIN, "Win");
    animator.AddTriggerTransition(Enemy::TRIGGER_LOSE, "Lose");
}

Engine::SceneObject* BuildEnemy(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                const EnemyLook& look,
                                const std::shared_ptr<PoseTurnCache>& turns) {
    Engine::SceneObject* root = runtime.CreateObject("Enemy", parent);

    // The look stands on the glass and grows on a small screen; the collider and the walk below
    // keep their size.
    Engine::SceneObject* figure = root->CreateChild("Look");
    figure->GetTransform().SetLocalPosition({0.0f, MODEL_BASE_Y, 0.0f});
    auto* readable = figure->AddComponent<ReadableScale>();
    Engine::SceneObject* shadow =
        AddMesh(figure, "Shadow", look.shadow, look.ground, {0.0f, 0.006f, 0.0f});
    shadow->GetTransform().SetLocalScale({1.0f, 0.025f, 1.0f});
    readable->SetGroundMark(shadow->GetComponent<Engine::MeshRenderer>());
    Engine::SceneObject* model = figure->CreateChild("Model");
    AddMesh(model, "Body", look.body, look.skin, {0.0f, 0.36f, 0.0f});
    Engine::SceneObject* head = AddMesh(model, "Head", look.head, look.skin, {0.0f, 0.62f, 0.0f});
    for (const float side : {-1.0f, 1.0f}) {
        Engine::SceneObject* eye = AddMesh(head, side < 0.0f ? "EyeL" : "EyeR", look.eye,
                                           look.eyeWhite, {0.05f * side, 0.02f, 0.105f});
        AddMesh(eye, "Pupil", look.pupil, look.eyePupil, {0.0f, 0.0f, 0.03f});
    }
    AddLimb(model, "ArmL", {-SHOULDER.x, SHOULDER.y, SHOULDER.z}, look.arm, look.limb, 0.2f);
    AddLimb(model, "ArmR", SHOULDER, look.arm, look.limb, 0.2f);
    AddLimb(model, "LegL", {-HIP.x, HIP.y, HIP.z}, look.leg, look.limb, 0.18f);
    AddLimb(model, "LegR", HIP, look.leg, look.limb, 0.18f);
    auto* animator = model->AddComponent<Engine::Animator>();
    AddClips(*animator, turns);

    // A tap that meets an enemy first shoots nothing: its collider's parent has no tile.
    Engine::SceneObject* colliderObject = root->CreateChild("Collider");
    colliderObject->GetTransform().SetLocalPosition({0.0f, 0.42f, 0.0f});
    auto* collider = colliderObject->AddComponent<Engine::CapsuleCollider>();
    collider->radius = 0.17f;
    collider->height = 0.7f;
    collider->axis = 1;

    auto* follower = root->AddComponent<Pathfinding::PathFollower>();
    follower->radius = ENEMY_AGENT_RADIUS;
    follower->acceleration = 16.0f;
    // Each segment's end is only a waypoint of the walk, so no slowing down before it.
    follower->slowdownDistance = 0.0f;
    follower->endReachedDistance = 0.05f;
    follower->pickNextWaypointDistance = 0.2f;
    follower->repathRate = 0.5f;
    follower->rotationSpeed = 540.0f;
    auto* destination = root->AddComponent<Pathfinding::DestinationSetter>();

    auto* enemy = root->AddComponent<Enemy>();
    enemy->SetParts(animator, follower, destination);
    return root;
}

}  // namespace

void RegisterEnemyTemplate(Engine::Runtime& runtime) {
    const auto look = std::make_shared<const EnemyLook>();
    // Shared by every enemy of this runtime, so a crowd in step reads one table.
    const auto turns = std::make_shared<PoseTurnCache>();
    runtime.GetResources().RegisterTemplate(
        ENEMY_TEMPLATE_PATH, [look, turns](Engine::Runtime& rt, Engine::SceneObject* parent) {
            return BuildEnemy(rt, parent, *look, turns);
        });
}

}  // namespace Project
