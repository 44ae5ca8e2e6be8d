#pragma once
// Triangle meshes: vertex streams and a list of indices, three per triangle. Front faces wind
// clockwise as seen from their front (left-handed world), so Cross(b − a, c − a) points out.
// Meshes are shared by renderers through shared_ptr; a renderer uploads a mesh again when its
// revision changes. A mesh may carry coarser versions of itself for when it is seen small.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_math.h"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;    // metres, object space
    std::vector<Vec3> normals;      // unit length, one per position
    std::vector<Vec2> uvs;          // one per position
    std::vector<Vec4> colors;       // optional (empty or one per position): terrain layer weights
    std::vector<uint32_t> indices;  // three per triangle, each < positions.size()
};

// An axis-aligned box and the sphere around it, object space.
struct MeshBounds {
    Vec3 min{}, max{};
    Vec3 center{};
    float radius = 0.0f;
};

class Mesh;

// A coarser version of a mesh: `errorMetres` is the most its surface strays from the shape the
// full mesh stands for, at scale 1.
struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float errorMetres = 0.0f;
};

class Mesh : public std::enable_shared_from_this<Mesh> {
public:
    // A mesh from `data`; nullptr (and one log line) when the data is inconsistent. Cost O(n).
    static std::shared_ptr<Mesh> Create(MeshData data, std::string name = "mesh");
    Mesh(MeshData data, std::string name);

    // Why `data` cannot make a mesh, or "" when it can. Cost O(n).
    static std::string Problem(const MeshData& data);

    // Replaces the data; inconsistent data is refused with one log line (the mesh is unchanged).
    bool SetData(MeshData data);
    const MeshData& Data() const { return data_; }
    const MeshBounds& Bounds() const { return bounds_; }
    const std::string& Name() const { return name_; }
    size_t VertexCount() const { return data_.positions.size(); }
    size_t TriangleCount() const { return data_.indices.size() / 3; }
    uint64_t Id() const { return id_; }          // unique for the run
    uint64_t Revision() const { return revision_; }  // grows with each SetData

    // Coarser versions, finest first; entries without a mesh, or no coarser than the one
    // before, are left out. SetData drops them (they no longer match).
    void SetLods(std::vector<MeshLod> lods);
    const std::vector<MeshLod>& Lods() const { return lods_; }
    // The coarsest version that strays at most `maxErrorMetres`; this mesh when none does.
    const Mesh& ForError(float maxErrorMetres) const;

private:
    void ComputeBounds();
    MeshData data_;
    MeshBounds bounds_;
    std::string name_;
    uint64_t id_;
    uint64_t revision_ = 1;
    std::vector<MeshLod> lods_;
};

}  // namespace engine
