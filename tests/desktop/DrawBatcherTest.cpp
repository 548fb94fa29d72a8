#include <gtest/gtest.h>

#include "desktop/gl/DrawBatcher.h"
#include "engine/render/Mesh.h"

using Desktop::DrawBatcher;
using Desktop::DrawBatches;
using Engine::Material;
using Engine::RenderList;

namespace {

RenderList::MeshDraw Draw(const Engine::Mesh& mesh, const Material& material, float x) {
    RenderList::MeshDraw draw;
    draw.mesh = &mesh;
    draw.material = &material;
    draw.queue = material.RenderQueue();
    draw.world[3] = glm::vec4(x, 0.0f, 0.0f, 1.0f);
    return draw;
}

}  // namespace

TEST(DrawBatcherTest, OpaqueDrawsOfOneMeshAndLookShareOneBatchWhateverTheirOrder) {
    Engine::Mesh tile("Tile");
    Engine::Mesh rock("Rock");
    Material glass("Glass", {0.6f, 0.9f, 1.0f, 1.0f});
    // A tile tinted through its own copy still shares the batch: only the colour differs.
    Material flashed = glass;
    flashed.color = {1.0f, 0.2f, 0.2f, 1.0f};
    Material shiny = glass;
    shiny.rimStrength = 0.7f;
    const std::vector<RenderList::MeshDraw> draws = {
        Draw(tile, glass, 0), Draw(rock, glass, 1), Draw(tile, flashed, 2),
        Draw(tile, glass, 3), Draw(tile, shiny, 4), Draw(rock, glass, 5),
    };
    DrawBatches out;
    DrawBatcher::BatchOpaque(draws, out);
    ASSERT_EQ(out.batches.size(), 3u);  // tile, rock, tile with a rim
    EXPECT_EQ(out.batches[0].mesh, &tile);
    EXPECT_EQ(out.batches[0].instanceCount, 3u);
    EXPECT_EQ(out.batches[1].mesh, &rock);
    EXPECT_EQ(out.batches[1].instanceCount, 2u);
    EXPECT_EQ(out.batches[2].instanceCount, 1u);
    ASSERT_EQ(out.instances.size(), draws.size());
    // Each batch's instances are its own, in list order, with their own colour and place.
    const auto& first = out.batches[0];
    EXPECT_EQ(out.instances[first.firstInstance + 1].color, flashed.color);
    EXPECT_EQ(out.instances[first.firstInstance + 2].world[3].x, 3.0f);
    EXPECT_EQ(out.instances[out.batches[1].firstInstance + 1].world[3].x, 5.0f);
    EXPECT_EQ(out.instances[out.batches[2].firstInstance].world[3].x, 4.0f);
}

TEST(DrawBatcherTest, OpaqueBatchesNeverMixRenderQueues) {
    Engine::Mesh tile("Tile");
    Material early("Early");
    Material late("Late");
    late.renderQueue = Material::OPAQUE_QUEUE + 10;
    // Sorted by queue as the collector gives them.
    const std::vector<RenderList::MeshDraw> draws = {Draw(tile, early, 0), Draw(tile, early, 1),
                                                     Draw(tile, late, 2), Draw(tile, late, 3)};
    DrawBatches out;
    DrawBatcher::BatchOpaque(draws, out);
    ASSERT_EQ(out.batches.size(), 2u);
    EXPECT_EQ(out.batches[0].material, &early);
    EXPECT_EQ(out.batches[1].material, &late);
    EXPECT_EQ(out.batches[1].instanceCount, 2u);
}

TEST(DrawBatcherTest, TranslucentDrawsMergeOnlyWithTheirNeighbours) {
    Engine::Mesh tile("Tile");
    Engine::Mesh water("Water");
    Material glass("Glass", {0.6f, 0.9f, 1.0f, 0.4f}, Engine::ShadingKind::Translucent);
    Material sea("Sea", {0.1f, 0.2f, 0.5f, 0.9f}, Engine::ShadingKind::Water);
    // Back to front: two tiles, the water, two more tiles. Merging the four tiles would draw the
    // near ones before the water and break the blending.
    const std::vector<RenderList::MeshDraw> draws = {Draw(tile, glass, 0), Draw(tile, glass, 1),
                                                     Draw(water, sea, 2), Draw(tile, glass, 3),
                                                     Draw(tile, glass, 4)};
    DrawBatches out;
    DrawBatcher::BatchInOrder(draws, out);
    ASSERT_EQ(out.batches.size(), 3u);
    EXPECT_EQ(out.batches[0].instanceCount, 2u);
    EXPECT_EQ(out.batches[1].mesh, &water);
    EXPECT_EQ(out.batches[2].instanceCount, 2u);
    for (std::size_t i = 0; i < out.instances.size(); ++i) {
        EXPECT_EQ(out.instances[i].world[3].x, static_cast<float>(i)) << "order kept";
    }
}
