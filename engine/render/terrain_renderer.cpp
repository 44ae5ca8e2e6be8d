/*
 * Keeps a height grid with optional layer weights and turns them into one mesh, split into chunks
 * of consecutive indices. The setters only store data and mark it dirty; SurfaceMesh does the
 * rebuild when next called, and until then Chunks and LayersShown describe the previous surface.
 * HeightAt reads the heights directly, so it follows SetHeights at once.
 */
#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_scene.h"

namespace engine {

bool TerrainRenderer::SetHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights) {
    // Written as a negated comparison so that a NaN spacing is refused too. A refusal leaves the
    // old grid untouched.
    if (samplesX < 2 || samplesZ < 2 || !(spacing > 0.0f) ||
        heights.size() != static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ)) {
        Log("terrain: a " + std::to_string(samplesX) + "x" + std::to_string(samplesZ) + " grid with " +
            std::to_string(heights.size()) + " heights is refused");
        return false;
    }
    // Rebuild reads one weight per sample, so weights of another count must go. Equal counts are
    // kept even if the shape differs, as from 4×9 to 6×6.
    if (!weights_.empty() && weights_.size() != heights.size()) weights_.clear();
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    spacing_ = spacing;
    heights_ = std::move(heights);
    dirty_ = true;
    return true;
}

bool TerrainRenderer::SetWeights(std::vector<Vec4> weights) {
    // The count is checked against the current heights, so heights have to be set before weights.
    if (!weights.empty() && weights.size() != heights_.size()) {
        Log("terrain: " + std::to_string(weights.size()) + " layer weights for " + std::to_string(heights_.size()) +
            " heights are refused");
        return false;
    }
    weights_ = std::move(weights);
    dirty_ = true;
    return true;
}

void TerrainRenderer::SetLayer(int index, TerrainLayer layer) {
    if (index < 0 || index >= kMaxLayers) {
        Log("terrain: no layer " + std::to_string(index) + " (there are " + std::to_string(kMaxLayers) + ")");
        return;
    }
    // Layers are not baked into the mesh, so no rebuild is needed.
    layers_[static_cast<size_t>(index)] = std::move(layer);
}

const TerrainLayer& TerrainRenderer::Layer(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const TerrainLayer kNone{};
    if (index < 0 || index >= kMaxLayers) {
        Log("terrain: no layer " + std::to_string(index) + " (there are " + std::to_string(kMaxLayers) + ")");
        return kNone;
    }
    return layers_[static_cast<size_t>(index)];
}

// Clamping lets callers ask for neighbours one step past the edge. The grid must not be empty.
float TerrainRenderer::Sample(int x, int z) const {
    x = std::clamp(x, 0, samplesX_ - 1);
    z = std::clamp(z, 0, samplesZ_ - 1);
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(samplesX_) + static_cast<size_t>(x)];
}

float TerrainRenderer::HeightAt(float localX, float localZ) const {
    if (heights_.empty()) return 0.0f;
    // Local 0 is the middle of the grid: with 5 samples 2 m apart, localX 3 gives 1.5 + 2 = 3.5,
    // halfway between samples 3 and 4.
    const float gx = localX / spacing_ + static_cast<float>(samplesX_ - 1) * 0.5f;
    const float gz = localZ / spacing_ + static_cast<float>(samplesZ_ - 1) * 0.5f;
    const float cx = std::clamp(gx, 0.0f, static_cast<float>(samplesX_ - 1));
    const float cz = std::clamp(gz, 0.0f, static_cast<float>(samplesZ_ - 1));
    const int x0 = static_cast<int>(std::floor(cx)), z0 = static_cast<int>(std::floor(cz));
    const float fx = cx - static_cast<float>(x0), fz = cz - static_cast<float>(z0);
    // On the far edge x0 + 1 is clamped back to x0 and fx is 0, so the edge height comes out.
    // Inside a cell the result can differ from the flat triangles drawn: with corner heights a =
    // 0, c = 1 and the other two 0, the centre gives 0.25 here but 0.5 on the mesh.
    const float a = Sample(x0, z0) + (Sample(x0 + 1, z0) - Sample(x0, z0)) * fx;
    const float b = Sample(x0, z0 + 1) + (Sample(x0 + 1, z0 + 1) - Sample(x0, z0 + 1)) * fx;
    return a + (b - a) * fz;
}

const std::shared_ptr<Mesh>& TerrainRenderer::SurfaceMesh() {
    if (dirty_) Rebuild();
    return mesh_;
}

void TerrainRenderer::Rebuild() {
    dirty_ = false;
    MeshData d;
    layersShown_ = 0;
    const size_t count = heights_.size();
    // Dividing by the clamped span keeps edge slopes right: at x = 0 it is one cell, not two. It
    // is never zero, as a grid has at least two samples per side.
    d.positions.reserve(count);
    d.normals.reserve(count);
    d.uvs.reserve(count);
    d.colors.reserve(count);
    const float halfX = static_cast<float>(samplesX_ - 1) * spacing_ * 0.5f;
    const float halfZ = static_cast<float>(samplesZ_ - 1) * spacing_ * 0.5f;
    for (int z = 0; z < samplesZ_; ++z)
        for (int x = 0; x < samplesX_; ++x) {
            d.positions.push_back({static_cast<float>(x) * spacing_ - halfX, Sample(x, z), static_cast<float>(z) * spacing_ - halfZ});
            // Central differences (one-sided at the edges).
            const float dx = (Sample(x + 1, z) - Sample(x - 1, z)) / (static_cast<float>(std::min(x + 1, samplesX_ - 1) - std::max(x - 1, 0)) * spacing_);
            const float dz = (Sample(x, z + 1) - Sample(x, z - 1)) / (static_cast<float>(std::min(z + 1, samplesZ_ - 1) - std::max(z - 1, 0)) * spacing_);
            d.normals.push_back(Normalized({-dx, 1.0f, -dz}));
            d.uvs.push_back({static_cast<float>(x) / static_cast<float>(samplesX_ - 1), static_cast<float>(z) / static_cast<float>(samplesZ_ - 1)});
            // One colour is pushed per sample, so the colour count is also the current sample's
            // index.
            Vec4 w = weights_.empty() ? Vec4{1, 0, 0, 0} : weights_[d.colors.size()];
            w = {std::max(w.x, 0.0f), std::max(w.y, 0.0f), std::max(w.z, 0.0f), std::max(w.w, 0.0f)};
            const float sum = w.x + w.y + w.z + w.w;
            // Weights {2, 1, 1, 0} become {0.5, 0.25, 0.25, 0}, which sets bits 1, 2 and 4 below.
            // A sum near zero falls back to layer 0 instead of dividing by it.
            d.colors.push_back(sum > 1e-6f ? Vec4{w.x / sum, w.y / sum, w.z / sum, w.w / sum} : Vec4{1, 0, 0, 0});
            const Vec4& n = d.colors.back();
            layersShown_ |= (n.x > kLayerShown ? 1u : 0u) | (n.y > kLayerShown ? 2u : 0u) | (n.z > kLayerShown ? 4u : 0u) |
                            (n.w > kLayerShown ? 8u : 0u);
        }
    const auto row = static_cast<uint32_t>(samplesX_);
    const int cellsX = samplesX_ - 1, cellsZ = samplesZ_ - 1;
    d.indices.reserve(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsZ) * 6);
    chunks_.clear();
    for (int z0 = 0; z0 < cellsZ; z0 += kChunkCells)
        for (int x0 = 0; x0 < cellsX; x0 += kChunkCells) {
            // The last chunk of a row or column may be smaller: 40 cells split into 16, 16 and 8.
            const int z1 = std::min(z0 + kChunkCells, cellsZ), x1 = std::min(x0 + kChunkCells, cellsX);
            TerrainChunk chunk;
            chunk.firstIndex = static_cast<uint32_t>(d.indices.size());
            Vec3 low = d.positions[static_cast<size_t>(z0) * row + static_cast<size_t>(x0)], high = low;
            for (int z = z0; z < z1; ++z)
                for (int x = x0; x < x1; ++x) {
                    // Both triangles share the diagonal a–c and are wound so that their edge cross
                    // product points up, towards +y.
                    const uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x), b = a + row, c = b + 1, e = a + 1;
                    d.indices.insert(d.indices.end(), {a, b, c, a, c, e});
                }
            // The bounds run to z1 and x1 inclusive, since a chunk's triangles also use the
            // vertices on its far border, which the next chunk shares.
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const Vec3& p = d.positions[static_cast<size_t>(z) * row + static_cast<size_t>(x)];
                    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                }
            chunk.indexCount = static_cast<uint32_t>(d.indices.size()) - chunk.firstIndex;
            chunk.center = (low + high) * 0.5f;
            // Half the box's diagonal, so the sphere encloses every vertex of the chunk.
            chunk.radius = Length(high - low) * 0.5f;
            chunks_.push_back(chunk);
        }
    // Refilling the existing mesh keeps pointers handed out earlier on the current surface.
    if (mesh_)
        mesh_->SetData(std::move(d));
    else
        mesh_ = Mesh::Create(std::move(d), "Terrain");
}

void TerrainRenderer::AddTo(RenderScene& scene) { scene.terrains_.push_back(this); }
void TerrainRenderer::RemoveFrom(RenderScene& scene) { std::erase(scene.terrains_, this); }

}  // namespace engine
