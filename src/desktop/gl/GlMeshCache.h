#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

#include "desktop/gl/GlApi.h"

namespace Engine {
class Mesh;
}

namespace Desktop {

// GPU copies of meshes, made on first draw and remade when a mesh changes. The render list only
// has raw pointers, so an entry also remembers what the mesh looked like (revision, sizes,
// bounds): a new mesh born at a freed one's address is told apart. Entries not drawn for a few
// frames are dropped, which frees the copies of meshes that are gone.
class GlMeshCache {
public:
    struct Entry {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLsizei vertexCount = 0;
    };

    explicit GlMeshCache(const GlApi& gl) : _gl(gl) {}
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The mesh's vertex array, with the per-vertex attributes bound; the caller points the
    // instance attributes at its own buffer.
    const Entry& Get(const Engine::Mesh& mesh, std::int64_t frame);
    // Drops what was not used since `frame - keepFrames`.
    void Collect(std::int64_t frame, std::int64_t keepFrames = 3);
    std::size_t Size() const { return _entries.size(); }
    void Release();

private:
    struct Fingerprint {
        std::uint32_t revision = 0;
        std::size_t vertices = 0;
        std::size_t indices = 0;
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        bool operator==(const Fingerprint&) const = default;
    };
    struct Slot {
        Fingerprint fingerprint;
        Entry entry;
        std::int64_t lastUsed = 0;
    };
    static Fingerprint Of(const Engine::Mesh& mesh);
    void Upload(const Engine::Mesh& mesh, Slot& slot);
    void Free(Slot& slot);

    const GlApi& _gl;
    std::unordered_map<const Engine::Mesh*, Slot> _entries;
};

}  // namespace Desktop
