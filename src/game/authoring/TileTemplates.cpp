/*
 * Makes the two kinds of floor tile and registers each under its resource path. The mesh and
 * materials are created once, at registration; the registered functions then run BuildTile for
 * each copy, which creates new objects and components but points them at the shared look.
 * Registration has to come before anything instantiates a tile by its path.
 */
#include "game/authoring/TileTemplates.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/HexPrismCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Tile.h"

namespace Project {

namespace {

// Copying this copies pointers only, so changing a material through one tile changes it for every
// tile that uses it.
struct TileLook {
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<Engine::Material> normal;
    std::shared_ptr<Engine::Material> cracked;
    std::shared_ptr<Engine::Material> goal;
};

TileLook MakeTileLook() {
    TileLook look;
    look.mesh = Engine::MeshFactory::HexPrism(TILE_RADIUS, TILE_THICKNESS);
    // Pale-cyan glass with bright edges; the cracked glass is whiter and less clear.
    look.normal = std::make_shared<Engine::Material>("Glass", glm::vec4(0.70f, 0.92f, 0.98f, 0.55f),
                                                     Engine::ShadingKind::Translucent);
    look.normal->rimStrength = 0.9f;
    look.cracked = std::make_shared<Engine::Material>(
        "GlassCracked", glm::vec4(0.90f, 0.97f, 1.00f, 0.80f), Engine::ShadingKind::Translucent);
    look.cracked->rimStrength = 1.2f;
    // The goal floor is hidden at once; its material only matters to a debug view.
    look.goal = std::make_shared<Engine::Material>("GoalFloor", glm::vec4(1.0f, 0.85f, 0.3f, 0.4f),
                                                   Engine::ShadingKind::Translucent);
    return look;
}

Engine::SceneObject* BuildTile(Engine::Runtime& runtime, Engine::SceneObject* parent,
                               const char* name, const TileLook& look, bool isGoal) {
    Engine::SceneObject* root = runtime.CreateObject(name, parent);
    auto* renderer =
        root->AddComponent<Engine::MeshRenderer>(look.mesh, isGoal ? look.goal : look.normal);
    Engine::SceneObject* colliderObject = runtime.CreateObject("Collider", root);
    auto* collider = colliderObject->AddComponent<Engine::HexPrismCollider>();
    // Same radius and thickness as the mesh, so what a ray hits matches what is drawn; change both
    // together.
    collider->radius = TILE_RADIUS;
    collider->height = TILE_THICKNESS;
    auto* tile = root->AddComponent<Tile>();
    // The tile is handed the renderer and the collider, so both must exist by now. A goal tile has
    // no cracked material and passes null for it.
    tile->SetParts(renderer, collider, isGoal ? look.goal : look.normal,
                   isGoal ? nullptr : look.cracked);
    return root;
}

}  // namespace

void RegisterTileTemplates(Engine::Runtime& runtime) {
    const TileLook look = MakeTileLook();
    Engine::Resources& resources = runtime.GetResources();
    // Each function captures the look by value, so its shared pointers keep the mesh and the
    // materials alive after this call returns.
    resources.RegisterTemplate(INSIDE_TILE_TEMPLATE_PATH,
                               [look](Engine::Runtime& rt, Engine::SceneObject* parent) {
                                   return BuildTile(rt, parent, "InsideTile", look, false);
                               });
    resources.RegisterTemplate(OUTSIDE_TILE_TEMPLATE_PATH,
                               [look](Engine::Runtime& rt, Engine::SceneObject* parent) {
                                   return BuildTile(rt, parent, "OutsideTile", look, true);
                               });
}

}  // namespace Project
