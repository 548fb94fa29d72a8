#include "game/authoring/IngameSceneBuilder.h"

#include <memory>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EffectPoolManager.h"
#include "game/app/LayerDef.h"
#include "game/app/SceneNames.h"
#include "game/authoring/EnemyTemplate.h"
#include "game/authoring/GoalMarkerTemplate.h"
#include "game/authoring/GunBuilder.h"
#include "game/authoring/HintRingTemplate.h"
#include "game/authoring/IngameCanvasBuilder.h"
#include "game/authoring/TileTemplates.h"
#include "game/board/IngameRule.h"
#include "game/hints/HintMarker.h"
#include "game/match/IngameScene.h"
#include "game/views/CameraAspectFit.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/Pathfinder.h"

namespace Project {

namespace {

constexpr float WATER_SIZE = 120.0f;
// Where the board's middle lies, so the water is centred under it.
constexpr glm::vec3 BOARD_MIDDLE{9.96f, 0.0f, 11.0f};

Engine::Camera* BuildGameCamera(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* object = runtime.CreateObject("GameCamera", parent);
    object->GetTransform().SetLocalPosition(GAME_CAMERA_POSITION);
    object->GetTransform().SetLocalRotation(Engine::Math::Euler(GAME_CAMERA_PITCH, 0.0f, 0.0f));
    auto* camera = object->AddComponent<Engine::Camera>();
    camera->fieldOfView = GAME_CAMERA_FIELD_OF_VIEW;
    camera->clearColor = {0.02f, 0.07f, 0.14f, 1.0f};
    camera->isMain = true;
    object->AddComponent<CameraAspectFit>()->referenceFieldOfView = GAME_CAMERA_FIELD_OF_VIEW;
    return camera;
}

void BuildWater(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* water = runtime.CreateObject("Water", parent);
    water->SetLayer(LayerDef::Water);
    water->GetTransform().SetLocalPosition({BOARD_MIDDLE.x, WATER_HEIGHT, BOARD_MIDDLE.z});
    auto material = std::make_shared<Engine::Material>(
        "Water", glm::vec4(0.05f, 0.22f, 0.42f, 0.92f), Engine::ShadingKind::Water);
    // The water lies under all the glass: drawn first of the translucent surfaces, or its
    // centre (nearer the camera than the far rows) would sort it over the far half of the board.
    material->renderQueue = Engine::Material::TRANSLUCENT_QUEUE - 100;
    water->AddComponent<Engine::MeshRenderer>(
        Engine::MeshFactory::Plane(WATER_SIZE, WATER_SIZE, 48), material);
    // A tap whose ray meets the water first shoots nothing.
    auto* collider = water->AddComponent<Engine::BoxCollider>();
    collider->size = {WATER_SIZE, 0.02f, WATER_SIZE};
}

// The sky above the horizon: a wall of thin bands beyond the far edge of the water, from a pale
// glow at the horizon up to the deep blue of the night, in one draw call (one mesh, one shading,
// a colour per band). The bands are thin enough that neighbours differ by less than a step of
// the screen's colours, so no band shows; the wall reaches below the water's swell, so the
// horizon never shows a gap to the clear colour behind it.
void BuildSky(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    constexpr int BANDS = 200;
    constexpr float SKY_HEIGHT = 70.0f;
    constexpr float SKY_WIDTH = 400.0f;
    constexpr float BELOW_WATER = 3.0f;
    constexpr glm::vec4 HORIZON{0.5f, 0.66f, 0.8f, 1.0f};
    constexpr glm::vec4 ZENITH{0.02f, 0.05f, 0.13f, 1.0f};
    Engine::SceneObject* sky = runtime.CreateObject("Sky", parent);
    sky->GetTransform().SetLocalPosition(
        {BOARD_MIDDLE.x, WATER_HEIGHT, BOARD_MIDDLE.z + WATER_SIZE * 0.5f + 1.0f});
    const float bandHeight = SKY_HEIGHT / BANDS;
    const auto mesh = Engine::MeshFactory::Box({SKY_WIDTH, bandHeight * 1.05f, 0.1f});
    for (int i = 0; i < BANDS; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / BANDS;
        // Most of the change happens low, near the horizon, as in a real sky.
        const float k = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        Engine::SceneObject* band = runtime.CreateObject("Band", sky);
        band->GetTransform().SetLocalPosition(
            {0.0f, (static_cast<float>(i) + 0.5f) * bandHeight, 0.0f});
        auto material = std::make_shared<Engine::Material>("Sky", glm::mix(HORIZON, ZENITH, k),
                                                           Engine::ShadingKind::Unlit);
        band->AddComponent<Engine::MeshRenderer>(mesh, material);
    }
    Engine::SceneObject* foot = runtime.CreateObject("Foot", sky);
    foot->GetTransform().SetLocalPosition({0.0f, -BELOW_WATER * 0.5f, 0.0f});
    foot->AddComponent<Engine::MeshRenderer>(
        Engine::MeshFactory::Box({SKY_WIDTH, BELOW_WATER, 0.1f}),
        std::make_shared<Engine::Material>("Sky", HORIZON, Engine::ShadingKind::Unlit));

    // A moon rising out of the sea: what the result views' cameras look out at once the floor
    // has gone under.
    Engine::SceneObject* moon = runtime.CreateObject("Moon", sky);
    moon->GetTransform().SetLocalPosition({0.0f, 2.0f, -0.2f});
    moon->GetTransform().SetLocalScale({1.0f, 1.0f, 0.02f});
    moon->AddComponent<Engine::MeshRenderer>(
        Engine::MeshFactory::Sphere(3.0f, 40, 8),
        std::make_shared<Engine::Material>("Moon", glm::vec4(1.0f, 0.93f, 0.74f, 1.0f),
                                           Engine::ShadingKind::Unlit));
}

// Gold and glass confetti raining in front of the camera while the clear view shows.
Engine::SceneObject* BuildClearEffect(Engine::Runtime& runtime, Engine::SceneObject* camera) {
    Engine::SceneObject* object = runtime.CreateObject("ClearEffect", camera);
    object->GetTransform().SetLocalPosition({0.0f, 3.2f, 7.0f});
    object->GetTransform().SetLocalRotation(Engine::Math::Euler(90.0f, 0.0f, 0.0f));
    auto* confetti = object->AddComponent<Engine::ParticleSystem>();
    confetti->looping = true;
    confetti->duration = 1.0f;
    confetti->rateOverTime = 60.0f;
    confetti->maxParticles = 200;
    confetti->startLifetime = {1.5f, 2.5f};
    confetti->startSpeed = {0.5f, 2.0f};
    confetti->startSize = {0.08f, 0.16f};
    confetti->angularVelocity = {-360.0f, 360.0f};
    confetti->gravity = 1.5f;
    confetti->shapeAngle = 40.0f;
    confetti->shapeRadius = 3.0f;
    confetti->startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    confetti->endColor = {0.75f, 0.95f, 1.0f, 0.0f};
    confetti->material =
        std::make_shared<Engine::Material>("Confetti", glm::vec4(1.0f), Engine::ShadingKind::Unlit);
    object->SetActive(false);
    return object;
}

}  // namespace

void BuildIngameScene(Engine::Runtime& runtime, Engine::Scene& scene) {
    (void)scene;
    // Pooled effects are placed under the root at positions taken under the ground, so both
    // stand at the origin, unrotated and unscaled.
    Engine::SceneObject* root = runtime.CreateObject(INGAME_SCENE_NAME);
    auto* ingame = root->AddComponent<IngameScene>();

    Engine::SceneObject* pool = runtime.CreateObject("EffectPool", root);
    pool->AddComponent<EffectPoolManager>();

    Engine::SceneObject* ground = runtime.CreateObject("Ground", root);
    BuildWater(runtime, root);
    BuildSky(runtime, root);

    Engine::SceneObject* light = runtime.CreateObject("Light", root);
    light->GetTransform().SetLocalRotation(Engine::Math::Euler(55.0f, -30.0f, 0.0f));
    light->AddComponent<Engine::DirectionalLight>()->intensity = 1.1f;

    Engine::Camera* camera = BuildGameCamera(runtime, root);
    Gun* gun = BuildGun(runtime, &camera->Object());
    Engine::SceneObject* clearEffect = BuildClearEffect(runtime, &camera->Object());

    // Sized for the played patterns; the board construction resizes it for any other.
    const TilePattern& played = *IngameRule::DEFAULT_TILE_PATTERNS[0];
    Engine::SceneObject* pathfinding = runtime.CreateObject("Pathfinder", root);
    pathfinding->AddComponent<Pathfinding::Pathfinder>(
        played.Width(), played.Height(), IngameRule::TILE_INTERVAL_X, IngameRule::TILE_INTERVAL_Y);
    auto* avoidance = pathfinding->AddComponent<Pathfinding::LocalAvoidanceSimulator>();

    IngameView* view = BuildIngameCanvas(runtime, root, camera, clearEffect);

    IngameScene::Parts parts;
    parts.ingameView = view;
    parts.gameCamera = camera;
    parts.gun = gun;
    parts.ground = ground;
    parts.insideTileTemplate = INSIDE_TILE_TEMPLATE_PATH;
    parts.outsideTileTemplate = OUTSIDE_TILE_TEMPLATE_PATH;
    // No poles or fences are ever built.
    parts.enemyTemplate = ENEMY_TEMPLATE_PATH;
    parts.localAvoidanceSimulator = avoidance;
    parts.goalMarkerTemplate = GOAL_MARKER_TEMPLATE_PATH;
    parts.waterHeight = WATER_HEIGHT;
    ingame->SetParts(parts);

    // Under the root, beside the ground: it has no collider, so taps go through it to the tiles.
    if (Engine::SceneObject* hint =
            runtime.GetResources().Instantiate(HINT_RING_TEMPLATE_PATH, root)) {
        if (auto* marker = hint->GetComponent<HintMarker>()) {
            marker->SetScene(ingame);
            ingame->SetHintMarker(marker);
        }
    }
}

}  // namespace Project
