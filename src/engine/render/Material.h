#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>

namespace Engine {

// How a surface is lit by the backend's shaders.
enum class ShadingKind {
    Unlit,        // flat colour
    Lit,          // directional light plus ambient
    Translucent,  // lit, blended over what is behind it
    Water,        // translucent with a moving surface
};

// The look of a surface. Materials are shared between renderers through std::shared_ptr; tint
// one object through MeshRenderer::MaterialInstance so the others keep theirs.
class Material {
public:
    static constexpr int OPAQUE_QUEUE = 2000;
    static constexpr int TRANSLUCENT_QUEUE = 3000;

    std::string name;
    glm::vec4 color{1.0f};  // linear rgba; alpha below 1 makes the surface translucent
    ShadingKind shading = ShadingKind::Lit;
    // Brightens edges seen at grazing angles (a fresnel rim), 0 for none; glass wants some.
    float rimStrength = 0.0f;
    // Draw order within the opaque or translucent pass, lower first; empty takes the pass's
    // default.
    std::optional<int> renderQueue;

    Material() = default;
    explicit Material(std::string materialName, glm::vec4 rgba = glm::vec4(1.0f),
                      ShadingKind kind = ShadingKind::Lit)
        : name(std::move(materialName)), color(rgba), shading(kind) {}

    bool IsTranslucent() const {
        return shading == ShadingKind::Translucent || shading == ShadingKind::Water ||
               color.a < 1.0f;
    }
    int RenderQueue() const {
        return renderQueue.value_or(IsTranslucent() ? TRANSLUCENT_QUEUE : OPAQUE_QUEUE);
    }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace Engine
