#pragma once
// GPU copies of Meshes: one vertex array per mesh (position, normal, uv, colour interleaved,
// 48 bytes a vertex) and its indices, uploaded on first use and again when the mesh changes.
// Instance attributes (locations 4..8) are enabled on every array and pointed at the caller's
// instance buffer before each draw.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace engine {

struct GlMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Cost: a hash look-up; an upload (O(vertices)) when new or changed.
    const GlMesh& Get(const Mesh& mesh);
    // Frees the copies of meshes that no longer exist. O(cached meshes).
    void Sweep();
    size_t Count() const { return entries_.size(); }

    // Points instance attributes 4..9 of the bound vertex array at `buffer`, starting at
    // instance `first` (96-byte InstanceData records).
    static void BindInstances(GLuint buffer, uint32_t first);

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        uint64_t revision = 0;
        GlMesh gl;
    };
    static void Upload(const Mesh& mesh, Entry& entry);
    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace engine
