#pragma once
// The renderer: an engine System that draws each frame in its Render hook, after the frame's
// callbacks. Two backends share this interface: NullRenderer (headless: no pixels) and
// GlRenderer (a window with OpenGL). Creating one (world.CreateSystem<...>) provides the world
// services OverlayRegistry, Screen, RenderScene and Renderer.
//
// A frame: the overlays are built into one DrawList2D (in every backend, so UI code runs
// headless too), then the backend draws the 3D scene for each camera, lowest depth first, and
// the 2D list over it.
#include <cstdint>
#include <optional>

#include "engine/core/world.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/image_data.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/quality.h"
#include "engine/render/render_scene.h"
#include "engine/render/screen.h"

namespace engine {

// What the last frame drew (zeros for what a backend does not draw).
struct FrameDrawStats {
    int cameras = 0;
    int drawCalls = 0;
    int objectsDrawn = 0;     // mesh renderers inside some camera's view
    int objectsCulled = 0;    // mesh renderers outside it (counted per camera)
    int shadowCasters = 0;
    int64_t triangles = 0;        // in the cameras' passes
    int64_t shadowTriangles = 0;  // in the sun's shadow map (the kept still casters' only when redrawn)
    int staticShadowCasters = 0;  // still casters whose depth the kept shadow map holds
    int staticShadowRedraws = 0;  // 1 when that kept map was drawn again this frame
    int particles = 0;
    int overlayTriangles = 0;
};

class Renderer : public System {
public:
    explicit Renderer(World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the overlays and draws the frame. Cost: the backend's.
    void Render(World& world) final;

    // Quality 0..2 (clamped), from the next frame on.
    void SetQuality(int level);
    // Settings of one's own (tests and benchmarks comparing one choice), from the next frame on.
    void SetQualitySettings(const QualitySettings& settings) { quality_ = settings; }
    const QualitySettings& Quality() const { return quality_; }
    // The 3D pass's size for the current window and quality, pixels (at least 1×1).
    int SceneWidthPx() const;
    int SceneHeightPx() const;
    // Texels per side of the sun's shadow map at this quality; 0 when shadows are off.
    int ShadowMapSize() const { return quality_.shadowMapSize; }

    uint64_t FramesDrawn() const { return framesDrawn_; }
    const FrameDrawStats& LastFrame() const { return lastFrame_; }
    // Seconds the last Render took, without handing the picture to the display / waiting for it.
    double LastRenderSeconds() const { return lastRenderSeconds_; }
    double LastPresentSeconds() const { return lastPresentSeconds_; }
    // The 2D list of the last frame.
    const DrawList2D& LastOverlay() const { return overlay_; }

    OverlayRegistry& Overlays() { return overlays_; }
    Screen& GetScreen() { return screen_; }
    const Screen& GetScreen() const { return screen_; }
    RenderScene& Scene() { return scene_; }
    const RenderScene& Scene() const { return scene_; }

    // True when this backend puts pixels on a screen.
    virtual bool DrawsPixels() const = 0;
    // True when the frame builds the overlays' triangles (the UI); a backend that would only
    // throw them away may skip it.
    virtual bool BuildsOverlays() const { return true; }
    // Asks for a copy of the next frame as shown (window pixels, rows from the top). False when
    // the backend has no pixels.
    virtual bool RequestCapture() { return false; }
    // The captured frame, once; nullopt when none was captured.
    virtual std::optional<ImageData> TakeCapture() { return std::nullopt; }
    // Waits for the GPU before timing a frame, so LastRenderSeconds includes its work.
    virtual void SetWaitForGpu(bool) {}

protected:
    // Draws the frame; fills `stats`. `overlay` is this frame's 2D list.
    virtual void DrawFrame(World& world, const DrawList2D& overlay, FrameDrawStats& stats) = 0;
    void SetScreenSize(int widthPx, int heightPx);
    void SetPresentSeconds(double seconds) { lastPresentSeconds_ = seconds; }

private:
    World& world_;
    OverlayRegistry overlays_;
    Screen screen_;
    RenderScene scene_;
    DrawList2D overlay_;
    QualitySettings quality_;
    FrameDrawStats lastFrame_;
    uint64_t framesDrawn_ = 0;
    double lastRenderSeconds_ = 0.0;
    double lastPresentSeconds_ = 0.0;
};

}  // namespace engine
