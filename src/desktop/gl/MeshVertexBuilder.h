#pragma once

#include <cstddef>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Desktop {

// The vertices the GPU gets for a mesh: one vertex per triangle corner, interleaved as position
// (3), normal (3), uv (2) and edge (3) floats.
//
// The edge attribute is what lets glass draw a bright line along a tile's outline and nowhere
// else: each corner carries its barycentric coordinate, except that a triangle edge lying inside a
// flat face (shared with a neighbour that is nearly coplanar) gets 1 on both sides, so the
// fragment shader's distance-to-edge only ever sees true edges: outlines and creases.
struct MeshVertices {
    static constexpr std::size_t FLOATS_PER_VERTEX = 11;
    static constexpr std::size_t EDGE_OFFSET = 8;

    std::vector<float> data;
    std::size_t vertexCount = 0;
};

class MeshVertexBuilder {
public:
    // Neighbours whose faces turn by less than this many degrees share a face, not an edge.
    static constexpr float CREASE_DEGREES = 30.0f;

    static MeshVertices Build(const Engine::Mesh& mesh);
};

}  // namespace Desktop
