/*
 * Builds the goal marker from three parts, a flat glowing hexagon, a post and a rippling pennant,
 * and registers it as a template. Registration makes the meshes and materials once; the registered
 * function then only creates objects that point to them. The pennant's mesh is computed here point
 * by point, while the other two come from the mesh factory. The size constants feed both the
 * meshes and the placement of the parts, so a change to one of them moves the parts along with it.
 */
#include "game/authoring/GoalMarkerTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "game/authoring/TileTemplates.h"

namespace Project {

namespace {

// Copying this copies only the pointers, so markers built from one look share its meshes and
// materials: a colour changed on one of these materials shows on all of them.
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
constexpr glm::vec3 PENNANT_SIZE{0.4f, 0.26f, 0.0f};

// A pennant streaming from the post: a strip that tapers from the post to a forked tail and
// ripples once along its length, with both faces, since the wind shows either side.
std::shared_ptr<Engine::Mesh> PennantMesh() {
    // Each face has 9 columns of 3 points, 27 in all, and 8 * 2 * 2 = 32 triangles. More segments
    // smooth the ripple and sharpen where the fork begins.
    constexpr int SEGMENTS = 8;
    constexpr float WAVE = 0.035f;
    constexpr float FORK_DEPTH = 0.3f;  // of the length, at the middle of the tail
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (int side = 0; side < 2; ++side) {
        const float facing = side == 0 ? -1.0f : 1.0f;
        // The faces need opposite normals, so they can't share points: the first face starts at 0
        // and the second at 27.
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int i = 0; i <= SEGMENTS; ++i) {
            const float u = static_cast<float>(i) / SEGMENTS;
            const float x = PENNANT_SIZE.x * u;
            const float z = WAVE * std::sin(u * 3.6f);
            // The derivative of z by x, from which the normal is made. As u = x / 0.4, the chain
            // rule brings in the division by the length; at the post it is 0.035 * 3.6 / 0.4 =
            // 0.315. The factor 3.6 must stay the same as in z, or the shading no longer fits the
            // ripple.
            const float slope = WAVE * 3.6f / PENNANT_SIZE.x * std::cos(u * 3.6f);
            // Half the height shrinks from 0.13 at the post to 0.13 * 0.45 = 0.0585 at the tips.
            const float half = PENNANT_SIZE.y * 0.5f * (1.0f - 0.55f * u);
            // The fork: the middle of the tail is cut back toward the post, straight from the
            // notch to each tip.
            const float middleX = std::min(x, PENNANT_SIZE.x * (1.0f - FORK_DEPTH));
            const glm::vec3 normal = glm::normalize(glm::vec3(-slope, 0.0f, 1.0f)) * facing;
            for (const glm::vec3 p :
                 {glm::vec3(x, half, z), glm::vec3(middleX, 0.0f, z), glm::vec3(x, -half, z)}) {
                positions.push_back(p);
                normals.push_back(normal);
                // Taken from the final position, not from u, so the fork and the taper cut the
                // texture off instead of squeezing it.
                uvs.push_back({p.x / PENNANT_SIZE.x, p.y / PENNANT_SIZE.y + 0.5f});
            }
        }
        for (int i = 0; i < SEGMENTS; ++i) {
            for (std::uint32_t row = 0; row < 2; ++row) {
                // The corners of one cell: a and b in this column, c and d beside them in the
                // next, three points further on. On the second face, i = 2 and row = 1 give 34,
                // 35, 37 and 38.
                const std::uint32_t a = first + static_cast<std::uint32_t>(i) * 3 + row;
                const std::uint32_t b = a + 1;
                const std::uint32_t c = a + 3;
                const std::uint32_t d = a + 4;
                // The winding is reversed between the faces so that each one's triangles run
                // counterclockwise when seen from the side its normal points to.
                if (side == 0) {
                    indices.insert(indices.end(), {a, c, b, b, c, d});
                } else {
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                }
            }
        }
    }
    auto mesh = std::make_shared<Engine::Mesh>("Pennant");
    mesh->SetData(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
    return mesh;
}

GoalMarkerLook MakeLook() {
    GoalMarkerLook look;
    look.glowMesh = Engine::MeshFactory::HexPrism(TILE_RADIUS, GLOW_HEIGHT);
    look.postMesh = Engine::MeshFactory::Box({0.05f, POST_HEIGHT, 0.05f});
    look.pennantMesh = PennantMesh();
    // Warm gold against the cold glass and water: nothing else on the board has this colour.
    look.glow = std::make_shared<Engine::Material>("GoalGlow", glm::vec4(1.0f, 0.78f, 0.25f, 0.7f),
                                                   Engine::ShadingKind::Translucent);
    look.glow->rimStrength = 1.4f;
    look.post = std::make_shared<Engine::Material>("GoalPost", glm::vec4(0.9f, 0.9f, 0.85f, 1.0f),
                                                   Engine::ShadingKind::Lit);
    look.pennant = std::make_shared<Engine::Material>(
        "GoalPennant", glm::vec4(1.0f, 0.32f, 0.22f, 1.0f), Engine::ShadingKind::Lit);
    return look;
}

Engine::SceneObject* BuildGoalMarker(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                     const GoalMarkerLook& look) {
    Engine::SceneObject* root = runtime.CreateObject("GoalMarker", parent);
    Engine::SceneObject* glow = runtime.CreateObject("Glow", root);
    // Level with the glass tops around it, where the hidden goal floor would be.
    glow->GetTransform().SetLocalPosition({0.0f, TILE_THICKNESS * 0.5f, 0.0f});
    glow->AddComponent<Engine::MeshRenderer>(look.glowMesh, look.glow);
    Engine::SceneObject* post = runtime.CreateObject("Post", root);
    post->GetTransform().SetLocalPosition({0.0f, POST_HEIGHT * 0.5f, 0.0f});
    post->AddComponent<Engine::MeshRenderer>(look.postMesh, look.post);
    Engine::SceneObject* pennant = runtime.CreateObject("Pennant", root);
    // The mesh is centred on its height, so it is lowered by half of that from the post's top: at
    // 0.77 its upper corner reaches 0.9, level with the top. The 0.02 is less than the post's half
    // width of 0.025, so the pennant starts inside the post and no gap shows.
    pennant->GetTransform().SetLocalPosition({0.02f, POST_HEIGHT - PENNANT_SIZE.y * 0.5f, 0.0f});
    pennant->AddComponent<Engine::MeshRenderer>(look.pennantMesh, look.pennant);
    return root;
}

}  // namespace

void RegisterGoalMarkerTemplate(Engine::Runtime& runtime) {
    const GoalMarkerLook look = MakeLook();
    // The function is called after this method has returned, so it captures the look by value; its
    // copy keeps the shared meshes and materials alive.
    runtime.GetResources().RegisterTemplate(
        GOAL_MARKER_TEMPLATE_PATH, [look](Engine::Runtime& rt, Engine::SceneObject* parent) {
            return BuildGoalMarker(rt, parent, look);
        });
}

}  // namespace Project
