#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/RenderList.h"

namespace Desktop {

// Draws that the GPU can take in one instanced call: the same mesh and the same shading, with the
// world matrix and the colour given per instance. Two renderers whose materials differ only in
// colour (a tile flashing through its own material copy) still share a batch.
struct DrawBatch {
    const Engine::Mesh* mesh = nullptr;
    const Engine::Material* material = nullptr;  // the first instance's; shading and rim
    std::size_t firstInstance = 0;               // into DrawBatches::instances
    std::size_t instanceCount = 0;
};

struct DrawInstance {
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
};

struct DrawBatches {
    std::vector<DrawBatch> batches;
    std::vector<DrawInstance> instances;  // each batch's instances are contiguous, in draw order
};

class DrawBatcher {
public:
    // Opaque draws need no order inside a render queue, so every draw joins the first batch of
    // its kind in that queue; batches come in the order their first draw came.
    static void BatchOpaque(const std::vector<Engine::RenderList::MeshDraw>& draws,
                            DrawBatches& out);
    // Translucent draws must stay back to front: only neighbours in the list merge.
    static void BatchInOrder(const std::vector<Engine::RenderList::MeshDraw>& draws,
                             DrawBatches& out);
    static bool SameBatch(const Engine::RenderList::MeshDraw& a,
                          const Engine::RenderList::MeshDraw& b);
};

}  // namespace Desktop
