/*
 * Draws the meshes and terrains of a pass, lit or depth-only. UploadInstances puts a queue's
 * records into a ring buffer and remembers it in instances_; the opaque, transparent and depth
 * draws then read their batches from there, so it must run before them for each queue. Terrains
 * write a record of their own and leave instances_ alone. Lit and terrain shaders are built on
 * first use, one for each combination of settings, and each draw reports its triangles to Queued,
 * which decides when to flush.
 */
#include "engine/render/gl/gl_mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_shader_sources.h"
#include "engine/render/material.h"
#include "engine/render/terrain_renderer.h"

namespace engine {
namespace {

constexpr int kShadowUnit = 1;
// Unit 0 holds a material's main texture and unit 1 the shadow map, so terrain layers start at 2
// and the two kinds of drawing can share the shadow binding.
constexpr int kFirstLayerUnit = 2;

// The shadow taps and the fog's formula are built in: a software rasteriser would work out every
// branch of a choice made at run time, for every pixel.
std::string Defines(int taps, int fogMode) {
    return "#define SHADOW_TAPS " + std::to_string(taps) + "\n#define FOG_MODE " + std::to_string(fogMode) + "\n";
}

void SetColor(GLint location, Color c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

}  // namespace

// The depth program has no variants, so it is built at once; the GL context must already be
// current.
GlMeshPass::GlMeshPass() {
    depth_.Build("shadow depth", {gl_shaders::kFrameBlock, gl_shaders::kShadowVertex},
                 {gl_shaders::kFrameBlock, gl_shaders::kShadowFragment});
    depth_.BindBlock(kFrameBlockName, kFrameBlockBinding);
}

GlMeshPass::~GlMeshPass() = default;

GlProgram& GlMeshPass::Lit(int taps, int fogMode) {
    // The key leaves two bits for the fog mode, so fogMode must stay in 0..3: 4 taps with mode 2
    // gives 18. A program that fails to build keeps its entry and is not tried again.
    auto [it, added] = lit_.try_emplace(taps * 4 + fogMode);
    if (added) {
        it->second.Build("lit", {gl_shaders::kFrameBlock, gl_shaders::kMeshVertex},
                         {gl_shaders::kFrameBlock, gl_shaders::kLighting, gl_shaders::kLitFragment}, Defines(taps, fogMode));
        it->second.BindBlock(kFrameBlockName, kFrameBlockBinding);
        it->second.SetSampler("uMainTex", 0);
        it->second.SetSampler("uShadowMap", kShadowUnit);
    }
    return it->second;
}

GlProgram& GlMeshPass::Terrain(int taps, unsigned layers, int fogMode) {
    // The key below has room for 16 layer masks, so higher bits are cut off before they could run
    // into the tap count. With 4 taps, mask 5 and fog mode 2 the key is (64 + 5) * 4 + 2 = 278.
    layers &= (1u << TerrainRenderer::kMaxLayers) - 1u;
    auto [it, added] = terrain_.try_emplace((taps * 16 + static_cast<int>(layers)) * 4 + fogMode);
    if (added) {
        it->second.Build("terrain", {gl_shaders::kFrameBlock, gl_shaders::kMeshVertex},
                         {gl_shaders::kFrameBlock, gl_shaders::kLighting, gl_shaders::kTerrainFragment},
                         Defines(taps, fogMode) + "#define LAYERS " + std::to_string(layers) + "\n");
        it->second.BindBlock(kFrameBlockName, kFrameBlockBinding);
        it->second.SetSampler("uShadowMap", kShadowUnit);
        const char* samplers[TerrainRenderer::kMaxLayers] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
        for (int i = 0; i < TerrainRenderer::kMaxLayers; ++i) it->second.SetSampler(samplers[i], kFirstLayerUnit + i);
    }
    return it->second;
}

void GlMeshPass::UploadInstances(const DrawQueue& queue) {
    // The ring hands out another buffer on each call, so draws still waiting on an earlier queue
    // keep their data.
    instances_ = queueBuffers_.Write(GL_ARRAY_BUFFER, queue.instances.data(), queue.instances.size() * sizeof(InstanceData));
}

void GlMeshPass::Queued(int64_t triangles, const GlPassContext& ctx) {
    if (ctx.flushEveryTriangles <= 0) return;
    trianglesSinceFlush_ += triangles;
    // The count runs on across passes and restarts at zero after a flush, with no remainder kept:
    // at a limit of 1000, two draws of 600 flush once and the extra 200 are dropped.
    if (trianglesSinceFlush_ < ctx.flushEveryTriangles) return;
    glFlush();
    trianglesSinceFlush_ = 0;
}

int64_t GlMeshPass::DrawInstanced(const DrawBatch& b, GlPassContext& ctx) {
    // Get may upload the mesh and leave no vertex array bound, so it has to come before the bind.
    // The caller has already put its program in use.
    const GlMesh& mesh = ctx.meshes.Get(*b.mesh);
    glBindVertexArray(mesh.vao);
    GlMeshCache::BindInstances(instances_, b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
    ++ctx.stats.drawCalls;
    // Widened to 64 bits before multiplying, so large instance counts do not overflow. 36 indices
    // and 10 instances give 120 triangles.
    const int64_t triangles = static_cast<int64_t>(mesh.indexCount / 3) * b.instanceCount;
    Queued(triangles, ctx);
    return triangles;
}

void GlMeshPass::DrawBatches(const std::vector<DrawBatch>& batches, GlPassContext& ctx) {
    if (batches.empty()) return;
    GlProgram& program = Lit(ctx.shadowTaps, ctx.fogMode);
    program.Use();
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, ctx.shadowMap);
    // Unit 0 is made active again because the material textures in the loop bind to whichever unit
    // is active.
    glActiveTexture(GL_TEXTURE0);
    const GLint tiling = program.Uniform("uTiling");
    const GLint specular = program.Uniform("uSpecular"), unlit = program.Uniform("uUnlit");
    const GLint receive = program.Uniform("uReceiveShadows");
    const Material* bound = nullptr;
    for (const DrawBatch& b : batches) {
        // Neighbouring batches with the same material skip the uniform and texture calls; the null
        // start makes the first batch set them.
        if (b.material != bound) {  // one of the batch's materials: they differ only in colour
            const Material& m = *b.material;
            glUniform2f(tiling, m.tiling.x, m.tiling.y);
            glUniform2f(specular, m.specular, std::max(m.shininess, 1.0f));
            glUniform1f(unlit, m.unlit ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, ctx.textures.Get(m.mainTexture));
            bound = b.material;
        }
        // Set for each batch, since batches sharing a material may differ in whether they receive
        // shadows.
        glUniform1f(receive, b.receiveShadows ? 1.0f : 0.0f);
        ctx.stats.triangles += DrawInstanced(b, ctx);
    }
    glBindVertexArray(0);
}

void GlMeshPass::DrawOpaque(const DrawQueue& queue, GlPassContext& ctx) {
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBatches(queue.opaque, ctx);
}

void GlMeshPass::DrawTransparent(const DrawQueue& queue, GlPassContext& ctx) {
    if (queue.transparent.empty()) return;
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces must not hide one another through the depth buffer. Writing is restored
    // afterwards because later passes, and depth clears, obey this mask.
    glDepthMask(GL_FALSE);
    DrawBatches(queue.transparent, ctx);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// With a null frustum, as for shadows, the whole surface is drawn in one call. Otherwise visible
// chunks whose index ranges touch are joined into runs.
int64_t GlMeshPass::DrawTerrainSurface(TerrainRenderer& terrain, const Frustum* frustum, GlPassContext& ctx) {
    const std::shared_ptr<Mesh>& surface = terrain.SurfaceMesh();
    if (!surface || surface->TriangleCount() == 0) return 0;
    const GameObject& o = terrain.Object();
    const Vec3 scale = o.LossyScale();
    const InstanceData instance = MakeInstance(Mat4::Trs(o.Position(), o.Rotation(), scale), scale);
    const GLuint buffer = terrainBuffers_.Write(GL_ARRAY_BUFFER, &instance, sizeof instance);
    const GlMesh& mesh = ctx.meshes.Get(*surface);
    glBindVertexArray(mesh.vao);
    GlMeshCache::BindInstances(buffer, 0);
    int64_t triangles = 0;
    auto draw = [&](uint32_t first, uint32_t count) {
        if (count == 0) return;
        // GL wants the start as a byte offset, so first = 600 becomes 2400. The single instance
        // reads the record written above.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)), 1);
        ++ctx.stats.drawCalls;
        triangles += count / 3;
        Queued(count / 3, ctx);
    };
    const std::vector<TerrainChunk>& chunks = terrain.Chunks();
    if (!frustum || chunks.empty()) {
        draw(0, static_cast<uint32_t>(mesh.indexCount));
        return triangles;
    }
    // A sphere under uneven scale is bounded by the largest axis, and mirrored axes count by size:
    // (1, -3, 2) gives 3.
    const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    uint32_t runFirst = 0, runCount = 0;
    for (const TerrainChunk& chunk : chunks) {
        if (!frustum->IntersectsSphere(o.TransformPoint(chunk.center), chunk.radius * maxScale)) continue;
        // Chunks at 0, 600 and 1800 with 600 indices each give two draws: 0 to 1200, then 1800 to
        // 2400. A culled chunk leaves a gap that ends the run in the same way.
        if (runCount > 0 && runFirst + runCount == chunk.firstIndex) {
            runCount += chunk.indexCount;
            continue;
        }
        // For the first visible chunk the run is still empty, and draw ignores it.
        draw(runFirst, runCount);
        runFirst = chunk.firstIndex;
        runCount = chunk.indexCount;
    }
    // The last run has no following chunk to end it. If all chunks were culled it is empty and the
    // result is 0.
    draw(runFirst, runCount);
    return triangles;
}

void GlMeshPass::DrawTerrains(const std::vector<TerrainRenderer*>& terrains, const Frustum& frustum, GlPassContext& ctx) {
    if (terrains.empty()) return;
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, ctx.shadowMap);
    const char* tints[TerrainRenderer::kMaxLayers] = {"uTint0", "uTint1", "uTint2", "uTint3"};
    for (TerrainRenderer* terrain : terrains) {
        const std::shared_ptr<Mesh>& surface = terrain->SurfaceMesh();
        if (!surface) continue;
        const GameObject& o = terrain->Object();
        const MeshBounds& b = surface->Bounds();
        const Vec3 s = o.LossyScale();
        const float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // The whole terrain is tested first, which saves choosing a program and binding textures
        // for one out of view.
        if (!frustum.IntersectsSphere(o.TransformPoint(b.center), b.radius * maxScale)) {
            ++ctx.stats.objectsCulled;
            continue;
        }
        GlProgram& program = Terrain(ctx.shadowTaps, terrain->LayersShown(), ctx.fogMode);
        program.Use();
        float scales[TerrainRenderer::kMaxLayers];
        for (int i = 0; i < TerrainRenderer::kMaxLayers; ++i) {
            const TerrainLayer& layer = terrain->Layer(i);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kFirstLayerUnit + i));
            glBindTexture(GL_TEXTURE_2D, ctx.textures.Get(layer.texture));
            SetColor(program.Uniform(tints[i]), layer.tint);
            // Turns a tile size into repeats per unit: 4 gives 0.25. Sizes near zero or below fall
            // back to 1, which avoids dividing by zero.
            scales[i] = layer.tileSize > 1e-4f ? 1.0f / layer.tileSize : 1.0f;
        }
        glActiveTexture(GL_TEXTURE0);
        glUniform4f(program.Uniform("uLayerScale"), scales[0], scales[1], scales[2], scales[3]);
        glUniform1f(program.Uniform("uReceiveShadows"), terrain->receiveShadows ? 1.0f : 0.0f);
        // A terrain inside the frustum with no visible chunk counts as neither drawn nor culled.
        if (const int64_t triangles = DrawTerrainSurface(*terrain, &frustum, ctx)) {
            ++ctx.stats.objectsDrawn;
            ctx.stats.triangles += triangles;
        }
    }
    glBindVertexArray(0);
}

// UploadInstances must have been called with these casters first. Transparent batches are not
// drawn, so they cast no shadow, and triangles go to their own counter.
void GlMeshPass::DrawDepth(const DrawQueue& casters, const std::vector<TerrainRenderer*>& terrains, GlPassContext& ctx) {
    depth_.Use();
    for (const DrawBatch& b : casters.opaque) ctx.stats.shadowTriangles += DrawInstanced(b, ctx);
    for (TerrainRenderer* terrain : terrains)
        if (terrain->castShadows) ctx.stats.shadowTriangles += DrawTerrainSurface(*terrain, nullptr, ctx);
    glBindVertexArray(0);
}

}  // namespace engine
