#pragma once
// The OpenGL 3.3 backend, drawing into a GameWindow. Per frame:
//   1. the sun's shadow map (quality ≥ 1), fitted to the last camera in drawing order: a copy
//      of the still casters' kept depth (drawn again only when they or the covered area
//      change), then the moving casters over it;
//   2. for each camera, lowest depth first, into the 3D target at the quality's resolution:
//      clear, opaque batches, terrains, sky, transparent batches, particles;
//   3. the 3D target into the window: its edges smoothed (quality with anti-aliasing), else
//      scaled (or drawn there directly at full size); then the 2D list over it at full resolution;
//   4. an optional capture of the window's pixels, then the present.
// On a software rasteriser (llvmpipe) the queued work is flushed every few thousand triangles,
// so that its threads draw while the CPU is still preparing the rest of the frame.
#include <memory>
#include <optional>

#include "engine/render/draw_queue.h"
#include "engine/render/renderer.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/static_shadow_casters.h"

namespace engine {

class GameWindow;
class GlAntiAliasPass;
class GlFrameBuffer;
class GlMeshCache;
class GlMeshPass;
class GlOverlayPass;
class GlParticlePass;
class GlSceneTarget;
class GlShadowMap;
class GlSkyPass;
class GlTextureCache;
class Camera;
struct FrameBlock;

class GlRenderer final : public Renderer {
public:
    // `window`'s context must be current and outlive the renderer.
    GlRenderer(World& world, GameWindow& window);
    ~GlRenderer() override;

    bool DrawsPixels() const override { return true; }
    bool RequestCapture() override;
    std::optional<ImageData> TakeCapture() override;
    void SetWaitForGpu(bool wait) override { waitForGpu_ = wait; }
    // Presents each frame (default). Tests and benchmarks that read pixels may turn it off.
    void SetPresent(bool present) { present_ = present; }
    // Keeps the still casters' shadow depth between frames (default). Off: every caster is
    // drawn each frame into the same map; tests compare the two.
    void SetShadowCache(bool on) { shadowCache_ = on; }

    // Reads the window's size into the Screen service (after a resize). Cost: one SDL call.
    void SyncScreenSize();

    // The size of the 3D target used by the last frame (the window's when drawn directly).
    int LastSceneTargetWidth() const { return lastTargetWidth_; }
    int LastSceneTargetHeight() const { return lastTargetHeight_; }
    // Texels per side of the shadow map the last frame drew (0: none).
    int LastShadowMapSize() const { return lastShadowSize_; }
    // Whether the last frame's 3D pass had its edges smoothed.
    bool LastFrameAntiAliased() const { return lastAntiAliased_; }
    // Copies the window's current back buffer, rows from the top. Cost: a GPU sync + O(pixels).
    ImageData ReadWindowPixels() const;

protected:
    void DrawFrame(World& world, const DrawList2D& overlay, FrameDrawStats& stats) override;

private:
    struct ShadowState;
    // `onlyCamera`: no other camera draws, so casters whose shadow falls outside this one's view
    // can be left out.
    bool DrawShadows(const Camera& mainCamera, int viewportW, int viewportH, bool onlyCamera, ShadowState& shadow,
                     FrameDrawStats& stats);
    void DrawCamera(const Camera& camera, const ShadowState& shadow, int targetW, int targetH, FrameDrawStats& stats);
    void FillLighting(FrameBlock& block, const ShadowState& shadow) const;
    int64_t FlushEveryTriangles() const;

    GameWindow& window_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlFrameBuffer> frameBlock_;
    std::unique_ptr<GlSceneTarget> target_;
    std::unique_ptr<GlShadowMap> shadowMap_;
    std::unique_ptr<GlShadowMap> keptShadowMap_;  // the still casters' depth
    std::unique_ptr<GlMeshPass> meshPass_;
    std::unique_ptr<GlSkyPass> skyPass_;
    std::unique_ptr<GlParticlePass> particlePass_;
    std::unique_ptr<GlOverlayPass> overlayPass_;
    std::unique_ptr<GlAntiAliasPass> antiAliasPass_;
    DrawQueue queue_;
    DrawQueue casters_;
    DrawQueue keptCasters_;
    // The shadow map's area, kept while it covers what each frame needs, so that the kept
    // depth stays valid.
    struct KeptShadowView {
        bool valid = false;
        ShadowView view;
        Vec3 light{};
        int size = 0;
        float distance = 0.0f;
    } keptView_;
    StaticShadowCasters staticCasters_;
    StaticShadowCasters::Split casterSplit_;
    bool shadowCache_ = true;
    bool copyImage_ = false;  // glCopyImageSubData is there (else a framebuffer blit copies)
    std::optional<ImageData> capture_;
    bool captureRequested_ = false;
    bool waitForGpu_ = false;
    bool present_ = true;
    bool softwareRasteriser_ = false;  // llvmpipe or softpipe: flush in between passes' batches
    int lastTargetWidth_ = 0, lastTargetHeight_ = 0, lastShadowSize_ = 0;
    bool lastAntiAliased_ = false;
    uint64_t frames_ = 0;
};

}  // namespace engine
