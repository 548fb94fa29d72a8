/*
 * Builds a goal marker out of three simple meshes and registers the recipe as a template. The
 * meshes and materials are made once, at registration, and kept by the registered builder; each
 * run of that builder creates only new scene objects and renderers, which are handed the same
 * shared look.
 */
#include "game/authoring/GoalMarkerTemplate.h"

#include <memory>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "game/authoring/TileTemplates.h"

namespace Project {

namespace {

// Holds shared pointers, so copying a look into the builder adds references and duplicates no mesh
// or material.
struct GoalMarkerLook {
    std::shared_ptr<Engine::Mesh> glowMesh;
    std::shared_ptr<Engine::Mesh> postMesh;
    std::shared_ptr<Engine::Mesh> pennantMesh;
    std::shared_ptr<Engine::Material> glow;
    std::shared_ptr<Engine::Material> post;
    std::shared_ptr<Engine::Material> pennant;
};

constexpr float GLOW_HEIGHT = 0.06f;
constexpr float POST_HEIGHT = 0.9f;
constexpr glm::vec3 PENNANT_SIZE{0.34f, 0.22f, 0.03f};

GoalMarkerLook MakeLook() {
    GoalMarkerLook look;
    look.glowMesh = Engine::MeshFactory::HexPrism(TILE_RADIUS, GLOW_HEIGHT);
    look.postMesh = Engine::MeshFactory::Box({0.05f, POST_HEIGHT, 0.05f});
    look.pennantMesh = Engine::MeshFactory::Box(PENNANT_SIZE);
    // Warm gold against the cold glass and water: nothing else on the board has this colour.
    look.glow = std::make_shared<Engine::Material>("GoalGlow", glm::vec4(1.0f, 0.78f, 0.25f, 0.7f),
                                                   Engine::ShadingKind::Translucent);
    look.glow->rimStrength = 1.4f;
    look.post = std::make_shared<Engine::Material>("GoalPost", glm::vec4(0.9f, 0.9f, 0.85f, 1.0f),
                                                   Engine::ShadingKind::Lit);
    look.pennant = std::make_shared<Engine::Material>(
        "GoalPennant", glm::vec4(1.0f, 0.32f, 0.22f, 1.0f), Engine::ShadingKind::Unlit);
    return look;
}

Engine::SceneObject* BuildGoalMarker(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                     const GoalMarkerLook& look) {
    // The root has no mesh of its own; the three parts hang under it at local offsets, so placing
    // the root places the whole marker.
    Engine::SceneObject* root = runtime.CreateObject("GoalMarker", parent);
    Engine::SceneObject* glow = runtime.CreateObject("Glow", root);
    // Level with the glass tops around it, where the hidden goal floor would be.
    glow->GetTransform().SetLocalPosition({0.0f, TILE_THICKNESS * 0.5f, 0.0f});
    glow->AddComponent<Engine::MeshRenderer>(look.glowMesh, look.glow);
    Engine::SceneObject* post = runtime.CreateObject("Post", root);
    // Raised by half its height, 0.45, so that a box centred on its origin stands from y = 0 to
    // 0.9.
    post->GetTransform().SetLocalPosition({0.0f, POST_HEIGHT * 0.5f, 0.0f});
    post->AddComponent<Engine::MeshRenderer>(look.postMesh, look.post);
    Engine::SceneObject* pennant = runtime.CreateObject("Pennant", root);
    // Half the width puts the inner edge on the post's axis, and the top is flush with the post's:
    // the centre is at y = 0.9 - 0.11 = 0.79, so the cloth spans 0.68 to 0.9.
    pennant->GetTransform().SetLocalPosition(
        {PENNANT_SIZE.x * 0.5f, POST_HEIGHT - PENNANT_SIZE.y * 0.5f, 0.0f});
    pennant->AddComponent<Engine::MeshRenderer>(look.pennantMesh, look.pennant);
    return root;
}

}  // namespace

void RegisterGoalMarkerTemplate(Engine::Runtime& runtime) {
    const GoalMarkerLook look = MakeLook();
    // The look is captured by value because the local one ends with this function, while the
    // builder may run later.
    runtime.GetResources().RegisterTemplate(
        GOAL_MARKER_TEMPLATE_PATH, [look](Engine::Runtime& rt, Engine::SceneObject* parent) {
            return BuildGoalMarker(rt, parent, look);
        });
}

}  // namespace Project
