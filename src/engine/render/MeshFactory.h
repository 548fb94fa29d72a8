#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace Engine {

// Procedural meshes, centred on the origin of their local space. Sizes that are not positive
// (or not numbers) give an empty mesh and a warning; segment counts are clamped to a usable range.
class MeshFactory {
public:
    static constexpr int MAX_SEGMENTS = 256;

    // The same prism as HexPrismCollider: corners at `radius` at 0, 60, ..., 300 degrees from +x
    // towards +z, y from -height/2 to height/2. Flat shaded: each side and cap has its own
    // vertices with the face normal.
    static std::shared_ptr<Mesh> HexPrism(float radius, float height);
    // In the x-z plane facing +y, `subdivisions` quads along each side.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions = 1);
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    // Smooth shaded; `segments` around the y axis, `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
    // Along y, `height` long caps included (at least a sphere); smooth shaded.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24);
};

}  // namespace Engine
