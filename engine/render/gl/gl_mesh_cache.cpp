/*
 * Turns a Mesh into a vertex array the draw passes can use, and keeps that copy for as long as the
 * mesh lives. Get looks the mesh up by id and calls Upload when the entry is new or its revision
 * is stale. The caller then binds the array, calls BindInstances to aim the per-instance
 * attributes, and draws. Sweep drops entries whose mesh has expired. Each call that touches
 * buffers needs the GL context current, the destructor included.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <cstddef>
#include <vector>

#include "engine/render/draw_queue.h"

namespace engine {
namespace {

constexpr GLsizei kVertexBytes = 12 * sizeof(float);

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Deleting name 0 does nothing in GL, so an entry that was never uploaded can pass through here
// too.
void Free(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
    m = {};
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [id, entry] : entries_) Free(entry.gl);
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& entry) {
    const MeshData& d = mesh.Data();
    std::vector<float> vertices;
    vertices.reserve(d.positions.size() * 12);
    for (size_t i = 0; i < d.positions.size(); ++i) {
        const Vec3 p = d.positions[i], n = d.normals[i];
        const Vec2 uv = d.uvs[i];
        // A mesh without colours gets 1, 0, 0, 0 at each vertex, so the layout is the same 12
        // floats for all meshes.
        const Vec4 c = d.colors.empty() ? Vec4{1, 0, 0, 0} : d.colors[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    }
    GlMesh& m = entry.gl;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertexBuffer);
        glGenBuffers(1, &m.indexBuffer);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    // The byte offsets run 0, 12, 24 and 32, and the last four floats end at 48, which is
    // kVertexBytes.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kVertexBytes, Offset(offset));
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    // Divisor 1 advances these once per instance. They have no pointers yet: BindInstances must
    // set them before a draw.
    for (GLuint a = 4; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(d.indices.size());
    entry.revision = mesh.Revision();
}

const GlMesh& GlMeshCache::Get(const Mesh& mesh) {
    // A new id gets an empty entry whose vao is 0, which forces the first upload.
    Entry& entry = entries_[mesh.Id()];
    if (!entry.gl.vao || entry.revision != mesh.Revision()) {
        entry.source = mesh.weak_from_this();
        Upload(mesh, entry);
    }
    return entry.gl;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gl);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::BindInstances(GLuint buffer, uint32_t first) {
    constexpr GLsizei stride = sizeof(InstanceData);
    // The instanced draw starts at record 0, so the first instance is moved into the pointers:
    // first = 10 gives byte 960.
    const size_t base = static_cast<size_t>(first) * stride;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, normalScale)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
}

}  // namespace engine
