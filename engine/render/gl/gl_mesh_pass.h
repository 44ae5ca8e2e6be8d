#pragma once
// Mesh and terrain drawing: lit instanced batches, terrains with their blended layers, and the
// same geometry depth-only into the sun's shadow map.
#include <epoxy/gl.h>

#include <map>
#include <vector>

#include "engine/render/draw_queue.h"
#include "engine/render/frustum.h"
#include "engine/render/gl/gl_buffer_ring.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/renderer.h"

namespace engine {

class TerrainRenderer;

// What a pass needs of the frame.
struct GlPassContext {
    GlMeshCache& meshes;
    GlTextureCache& textures;
    FrameDrawStats& stats;
    GLuint shadowMap = 0;   // depth texture, 0 when shadows are off
    int shadowTaps = 0;     // 0 when shadows are off
    // On a software rasteriser: hand it what is queued every this many triangles, so that it
    // draws the first batches while the later ones are still being prepared. 0: never.
    int64_t flushEveryTriangles = 0;
    int fogMode = 0;  // the scene's FogMode (0..3), built into the shaders
};

class GlMeshPass {
public:
    GlMeshPass();
    ~GlMeshPass();
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    // Sends the queue's instances to the GPU (once per queue, before drawing its batches).
    void UploadInstances(const DrawQueue& queue);
    // The queue's opaque batches, lit. One draw call per batch.
    void DrawOpaque(const DrawQueue& queue, GlPassContext& ctx);
    // The transparent batches, blended, far to near.
    void DrawTransparent(const DrawQueue& queue, GlPassContext& ctx);
    // Every terrain's chunks inside `frustum`. One draw call per run of neighbouring chunks.
    void DrawTerrains(const std::vector<TerrainRenderer*>& terrains, const Frustum& frustum, GlPassContext& ctx);
    // Depth only with the frame block's shadow matrix: the casters' opaque batches and the
    // terrains that cast shadows. Polygon offset against acne is set by the caller.
    void DrawDepth(const DrawQueue& casters, const std::vector<TerrainRenderer*>& terrains, GlPassContext& ctx);

private:
    GlProgram& Lit(int taps, int fogMode);
    GlProgram& Terrain(int taps, unsigned layers, int fogMode);  // layers: a bit for each layer read
    void DrawBatches(const std::vector<DrawBatch>& batches, GlPassContext& ctx);
    // One instanced draw of a batch from the current queue's instances; returns its triangles.
    int64_t DrawInstanced(const DrawBatch& b, GlPassContext& ctx);
    // Counts `triangles` just queued; flushes once ctx.flushEveryTriangles have gathered.
    void Queued(int64_t triangles, const GlPassContext& ctx);
    // Draws a terrain's surface with its own instance record, only the chunks inside `frustum`
    // if there is one; returns the triangles drawn (0: none).
    int64_t DrawTerrainSurface(TerrainRenderer& terrain, const Frustum* frustum, GlPassContext& ctx);

    GlProgram depth_;
    std::map<int, GlProgram> lit_, terrain_;
    GlBufferRing queueBuffers_{4};    // the sun's and each camera's instances
    GlBufferRing terrainBuffers_{8};  // one record per terrain drawn
    GLuint instances_ = 0;            // the current queue's, read until its transparent batches
    int64_t trianglesSinceFlush_ = 0;
};

}  // namespace engine
