/*
 * Holds mesh data that has passed Problem, together with its bounds and coarser versions. Create,
 * the constructor and SetData each check the data before moving it in, then the bounds are
 * computed from what was stored. ForError relies on the ascending error order that SetLods sets
 * up.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

uint64_t NextMeshId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

// Reports the first fault found. Empty data passes, and with 3 positions an index of 3 is already
// out of range.
std::string Mesh::Problem(const MeshData& data) {
    const size_t n = data.positions.size();
    if (data.normals.size() != n) return "has " + std::to_string(data.normals.size()) + " normals for " + std::to_string(n) + " positions";
    if (data.uvs.size() != n) return "has " + std::to_string(data.uvs.size()) + " uvs for " + std::to_string(n) + " positions";
    if (!data.colors.empty() && data.colors.size() != n)
        return "has " + std::to_string(data.colors.size()) + " colours for " + std::to_string(n) + " positions";
    if (data.indices.size() % 3 != 0) return "has " + std::to_string(data.indices.size()) + " indices, not a multiple of 3";
    for (size_t i = 0; i < data.indices.size(); ++i)
        if (data.indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(data.indices[i]) + ", past the " + std::to_string(n) +
                   " vertices";
    return "";
}

std::shared_ptr<Mesh> Mesh::Create(MeshData data, std::string name) {
    if (std::string problem = Problem(data); !problem.empty()) {
        Log("mesh '" + name + "' " + problem + "; not made");
        return nullptr;
    }
    return std::make_shared<Mesh>(std::move(data), std::move(name));
}

Mesh::Mesh(MeshData data, std::string name) : name_(std::move(name)), id_(NextMeshId()) {
    // Checked here too because the constructor is public and can be called without Create.
    if (std::string problem = Problem(data); !problem.empty()) {
        Log("mesh '" + name_ + "' " + problem + "; left empty");
    } else {
        data_ = std::move(data);
    }
    ComputeBounds();
}

bool Mesh::SetData(MeshData data) {
    if (std::string problem = Problem(data); !problem.empty()) {
        Log("mesh '" + name_ + "' " + problem + "; kept as it was");
        return false;
    }
    data_ = std::move(data);
    // Renderers compare revisions to notice that their uploaded copy is out of date.
    ++revision_;
    lods_.clear();
    ComputeBounds();
    return true;
}

void Mesh::SetLods(std::vector<MeshLod> lods) {
    lods_.clear();
    for (MeshLod& lod : lods) {
        // Holding itself through a shared_ptr would keep the mesh alive forever.
        if (!lod.mesh || lod.mesh.get() == this) continue;
        // Errors of 0.01, 0.01 and 0.05 keep the first and third, so the list rises strictly.
        if (!lods_.empty() && lod.errorMetres <= lods_.back().errorMetres) continue;
        lods_.push_back(std::move(lod));
    }
}

const Mesh& Mesh::ForError(float maxErrorMetres) const {
    const Mesh* chosen = this;
    for (const MeshLod& lod : lods_) {
        // Errors only grow from here, so the search can stop: with 0.01 and 0.05 in the list, a
        // limit of 0.03 picks the first.
        if (lod.errorMetres > maxErrorMetres) break;
        chosen = lod.mesh.get();
    }
    return *chosen;
}

void Mesh::ComputeBounds() {
    bounds_ = {};
    if (data_.positions.empty()) return;
    Vec3 lo = data_.positions[0], hi = lo;
    for (const Vec3& p : data_.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds_.min = lo;
    bounds_.max = hi;
    // The sphere is centred on the box, not fitted tightest. A unit cube gets a radius of
    // sqrt(0.75), about 0.866.
    bounds_.center = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (const Vec3& p : data_.positions) {
        const Vec3 d = p - bounds_.center;
        r2 = std::max(r2, Dot(d, d));
    }
    bounds_.radius = std::sqrt(r2);
}

}  // namespace engine
