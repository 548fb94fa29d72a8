/*
 * Groups mesh draws into instanced batches and lays their matrices and colours out in one array,
 * each batch owning a contiguous slice. The opaque route may reorder draws inside a queue, the
 * in-order route merges neighbours only, and both ask SameBatch. Both clear the output first, so
 * one DrawBatches can be reused between calls.
 */
#include "desktop/gl/DrawBatcher.h"

namespace Desktop {

// Equal material pointers are a shortcut; otherwise only shading and rim count, because colour
// travels per instance. Both batching methods read through the material, so it must not be null.
bool DrawBatcher::SameBatch(const Engine::RenderList::MeshDraw& a,
                            const Engine::RenderList::MeshDraw& b) {
    return a.mesh == b.mesh && a.queue == b.queue &&
           (a.material == b.material || (a.material->shading == b.material->shading &&
                                         a.material->rimStrength == b.material->rimStrength));
}

void DrawBatcher::BatchOpaque(const std::vector<Engine::RenderList::MeshDraw>& draws,
                              DrawBatches& out) {
    out.batches.clear();
    out.instances.clear();
    // Which batch each draw joins, found by a scan of this queue's batches; queues are few and a
    // queue holds few distinct kinds, so the scan stays short.
    std::vector<std::size_t> batchOf(draws.size());
    std::vector<const Engine::RenderList::MeshDraw*> firstDraw;
    std::vector<std::size_t> counts;
    std::size_t queueStart = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // Moving the scan's start keeps batches from crossing queues; draws must come grouped by
        // queue.
        if (i > 0 && draws[i].queue != draws[i - 1].queue) {
            queueStart = firstDraw.size();
        }
        std::size_t found = firstDraw.size();
        for (std::size_t b = queueStart; b < firstDraw.size(); ++b) {
            if (SameBatch(*firstDraw[b], draws[i])) {
                found = b;
                break;
            }
        }
        if (found == firstDraw.size()) {
            firstDraw.push_back(&draws[i]);
            counts.push_back(0);
        }
        batchOf[i] = found;
        ++counts[found];
    }
    std::size_t offset = 0;
    // A running sum of the counts: kinds with 3, 1 and 2 draws start at 0, 3 and 4.
    for (std::size_t b = 0; b < firstDraw.size(); ++b) {
        out.batches.push_back({firstDraw[b]->mesh, firstDraw[b]->material, offset, 0});
        offset += counts[b];
    }
    out.instances.resize(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // instanceCount starts at 0 and doubles as the write position, so draws keep their order
        // inside a batch.
        DrawBatch& batch = out.batches[batchOf[i]];
        out.instances[batch.firstInstance + batch.instanceCount] = {draws[i].world,
                                                                    draws[i].material->color};
        ++batch.instanceCount;
    }
}

void DrawBatcher::BatchInOrder(const std::vector<Engine::RenderList::MeshDraw>& draws,
                               DrawBatches& out) {
    out.batches.clear();
    out.instances.clear();
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (i == 0 || !SameBatch(draws[i - 1], draws[i])) {
            out.batches.push_back({draws[i].mesh, draws[i].material, out.instances.size(), 0});
        }
        out.instances.push_back({draws[i].world, draws[i].material->color});
        ++out.batches.back().instanceCount;
    }
}

}  // namespace Desktop
