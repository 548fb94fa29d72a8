#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderList.h"

namespace Engine {

class Camera;
class Runtime;

// Walks the runtime's loaded scenes and the persistent scene and gathers what a camera sees
// into a RenderList: enabled renderers, lights and particle systems of active objects on layers
// in the camera's culling mask.
class RenderCollector {
public:
    RenderCollector();

    // Fills `out` (reusing its storage) for `camera`.
    void Collect(Runtime& runtime, const Camera& camera, RenderList& out) const;
    RenderList Collect(Runtime& runtime, const Camera& camera) const;

    // Drawn for renderers that have a mesh but no material: loud, so the gap gets noticed.
    const Material& MissingMaterial() const { return *_missingMaterial; }

private:
    std::shared_ptr<Material> _missingMaterial;
};

}  // namespace Engine
