#pragma once
// Ground from a grid of heights, centred on its object, textured with up to four layers (grass,
// dirt, rock, snow...) blended by a weight per grid sample. Layers can be swapped at any time.
// The grid follows its object's transform; HeightAt works in the object's local space.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_renderable.h"
#include "engine/render/texture.h"

namespace engine {

struct TerrainLayer {
    std::shared_ptr<Texture> texture;  // nullptr: the tint alone
    float tileSize = 4.0f;             // metres covered by one repeat of the texture
    Color tint = Color::White();
};

// A square of the grid whose triangles lie together in the surface mesh's indices, so that a
// camera draws only the squares it sees.
struct TerrainChunk {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec3 center;         // local, of the chunk's bounding sphere
    float radius = 0.0f;
};

class TerrainRenderer : public SceneRenderable {
public:
    static constexpr int kMaxLayers = 4;
    static constexpr int kChunkCells = 16;  // grid cells per side of a chunk

    // A grid of samplesX × samplesZ heights in metres, row after row along +z, `spacing` metres
    // apart. A wrong count or a grid under 2×2 is refused with one log line. Cost O(samples).
    bool SetHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights);
    // The four layer weights of each sample (x..w = layers 0..3), one per height; they are
    // normalised when drawn, and all-zero reads as layer 0. Empty: layer 0 everywhere.
    bool SetWeights(std::vector<Vec4> weights);
    // Sets layer 0..3; another index logs one line and changes nothing.
    void SetLayer(int index, TerrainLayer layer);
    // Layer 0..3; another index logs one line and gives an empty layer.
    const TerrainLayer& Layer(int index) const;

    int SamplesX() const { return samplesX_; }
    int SamplesZ() const { return samplesZ_; }
    float Spacing() const { return spacing_; }
    // The ground height under a local point, bilinear between samples, clamped at the edges.
    float HeightAt(float localX, float localZ) const;
    // The surface as a mesh (uvs 0..1 across, colours = normalised weights), rebuilt after a
    // change of heights or weights. nullptr before any heights. Cost O(samples) when rebuilt.
    const std::shared_ptr<Mesh>& SurfaceMesh();
    // Bit i set: layer i shows somewhere on the surface (a weight above kLayerShown at some
    // sample, after normalising). Up to date after SurfaceMesh().
    unsigned LayersShown() const { return layersShown_; }
    // The surface's chunks, row after row along +z; their index ranges follow one another and
    // cover the mesh's indices. Up to date after SurfaceMesh().
    const std::vector<TerrainChunk>& Chunks() const { return chunks_; }
    static constexpr float kLayerShown = 0.003f;  // a lighter weight is not drawn at all

    bool castShadows = true;
    bool receiveShadows = true;

protected:
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;

private:
    float Sample(int x, int z) const;
    void Rebuild();

    int samplesX_ = 0, samplesZ_ = 0;
    float spacing_ = 1.0f;
    std::vector<float> heights_;
    std::vector<Vec4> weights_;
    std::array<TerrainLayer, kMaxLayers> layers_{};
    std::shared_ptr<Mesh> mesh_;
    std::vector<TerrainChunk> chunks_;
    bool dirty_ = false;
    unsigned layersShown_ = 1;
};

}  // namespace engine
