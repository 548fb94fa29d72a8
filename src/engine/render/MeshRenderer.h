#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Draws a shared mesh with one material at the object's world transform while enabled.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : _mesh(std::move(mesh)), _material(std::move(material)) {}

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // The material drawn: the shared one, or this renderer's own copy once it has one.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    // Puts a (shared) material on; a private copy made earlier is dropped.
    void SetMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first use, so per-object changes (a
    // flash, a fade) leave every other user of the shared material alone. With no material a
    // default one is made.
    Material& MaterialInstance();
    bool HasMaterialInstance() const { return _ownsMaterial; }

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
};

}  // namespace Engine
