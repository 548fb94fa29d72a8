/*
 * Lets a renderer swap a shared material for its own clone on demand; SetMaterial ends that
 * ownership, so the next MaterialInstance clones again.
 */
#include "engine/render/MeshRenderer.h"

namespace Engine {

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsMaterial = false;
}

Material& MeshRenderer::MaterialInstance() {
    if (!_ownsMaterial) {
        _material = _material != nullptr ? _material->Clone() : std::make_shared<Material>();
        _ownsMaterial = true;
    }
    return *_material;
}

}  // namespace Engine
