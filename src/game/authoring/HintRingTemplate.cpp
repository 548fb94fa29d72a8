#include "game/authoring/HintRingTemplate.h"

#include <memory>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Trig.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "game/authoring/TileTemplates.h"
#include "game/hints/HintMarker.h"

namespace Project {

namespace {
// A little wider than a tile, so the ring frames it.
constexpr float RING_RADIUS = TILE_RADIUS * 1.08f;
constexpr float BAR_WIDTH = 0.07f;
constexpr float BAR_HEIGHT = 0.04f;
}  // namespace

void RegisterHintRingTemplate(Engine::Runtime& runtime) {
    auto material = std::make_shared<Engine::Material>(
        "HintRing", glm::vec4(1.0f, 0.84f, 0.2f, 1.0f), Engine::ShadingKind::Unlit);
    // A hexagon's side equals its corner radius; its middle lies at the inner radius.
    const float side = RING_RADIUS;
    const float apothem = RING_RADIUS * Engine::Math::Cos(30.0f * Engine::Math::DEG_TO_RAD);
    auto bar = Engine::MeshFactory::Box({side, BAR_HEIGHT, BAR_WIDTH});
    runtime.GetResources().RegisterTemplate(
        HINT_RING_TEMPLATE_PATH,
        [material, bar, apothem](Engine::Runtime& rt, Engine::SceneObject* parent) {
            Engine::SceneObject* root = rt.CreateObject("HintRing", parent);
            Engine::SceneObject* ring = rt.CreateObject("Ring", root);
            // Corners point along +-x like the tiles', so the sides face 30 + 60k degrees.
            for (int k = 0; k < 6; ++k) {
                const float degrees = 30.0f + 60.0f * static_cast<float>(k);
                const float radians = degrees * Engine::Math::DEG_TO_RAD;
                Engine::SceneObject* piece = rt.CreateObject("Bar", ring);
                piece->GetTransform().SetLocalPosition({apothem * Engine::Math::Cos(radians), 0.0f,
                                                        apothem * Engine::Math::Sin(radians)});
                // The box's length lies along x; turn it to run along the side.
                piece->GetTransform().SetLocalRotation(
                    Engine::Math::Euler(0.0f, 90.0f - degrees, 0.0f));
                piece->AddComponent<Engine::MeshRenderer>(bar, material);
            }
            root->AddComponent<HintMarker>();
            return root;
        });
}

}  // namespace Project
