/*
 * Keeps one vertex array and buffer per mesh, looked up by the mesh's address. Get compares a
 * stored fingerprint with the mesh's present one, uploads when they differ and stamps the frame;
 * Collect later frees slots whose stamp is too old. GL names are deleted in Free alone, so the GL
 * context must be current for Collect, Release and the destructor as well as for Get.
 */
#include "desktop/gl/GlMeshCache.h"

#include "desktop/gl/GlShaders.h"
#include "desktop/gl/MeshVertexBuilder.h"
#include "engine/render/Mesh.h"

namespace Desktop {

GlMeshCache::~GlMeshCache() {
    Release();
}

void GlMeshCache::Release() {
    for (auto& [mesh, slot] : _entries) {
        Free(slot);
    }
    _entries.clear();
}

GlMeshCache::Fingerprint GlMeshCache::Of(const Engine::Mesh& mesh) {
    return {mesh.Revision(), mesh.VertexCount(), mesh.Indices().size(), mesh.GetBounds().min,
            mesh.GetBounds().max};
}

void GlMeshCache::Free(Slot& slot) {
    if (slot.entry.vertexArray != 0) {
        _gl.DeleteVertexArrays(1, &slot.entry.vertexArray);
    }
    if (slot.entry.vertexBuffer != 0) {
        _gl.DeleteBuffers(1, &slot.entry.vertexBuffer);
    }
    // Zeroed names keep a second Free from deleting again and make Get upload anew.
    slot.entry = {};
}

void GlMeshCache::Upload(const Engine::Mesh& mesh, Slot& slot) {
    Free(slot);
    const MeshVertices vertices = MeshVertexBuilder::Build(mesh);
    Entry& entry = slot.entry;
    _gl.GenVertexArrays(1, &entry.vertexArray);
    _gl.GenBuffers(1, &entry.vertexBuffer);
    _gl.BindVertexArray(entry.vertexArray);
    _gl.BindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.data.size() * sizeof(float)),
                   vertices.data.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(MeshVertices::FLOATS_PER_VERTEX * sizeof(float));
    // Offsets are counted in floats: the normal starts at 3 and the uv at 6, which is 24 bytes
    // into a vertex.
    auto attribute = [&](int location, int size, std::size_t offsetFloats) {
        _gl.EnableVertexAttribArray(static_cast<GLuint>(location));
        _gl.VertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offsetFloats * sizeof(float)));
    };
    attribute(GlShaders::POSITION, 3, 0);
    attribute(GlShaders::NORMAL, 3, 3);
    attribute(GlShaders::UV, 2, 6);
    attribute(GlShaders::EDGE, 3, MeshVertices::EDGE_OFFSET);
    _gl.BindVertexArray(0);
    entry.vertexCount = static_cast<GLsizei>(vertices.vertexCount);
    slot.fingerprint = Of(mesh);
}

const GlMeshCache::Entry& GlMeshCache::Get(const Engine::Mesh& mesh, std::int64_t frame) {
    Slot& slot = _entries[&mesh];
    if (slot.entry.vertexArray == 0 || !(slot.fingerprint == Of(mesh))) {
        Upload(mesh, slot);
    }
    slot.lastUsed = frame;
    // unordered_map does not move its elements on a rehash, so the reference lasts until Collect
    // or Release drops the slot.
    return slot.entry;
}

void GlMeshCache::Collect(std::int64_t frame, std::int64_t keepFrames) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // At frame 10 with keepFrames 3, slots last used in frame 6 or before go, and frame 7
        // stays.
        if (it->second.lastUsed < frame - keepFrames) {
            Free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Desktop
