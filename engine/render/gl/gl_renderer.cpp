/*
 * Draws each frame of the scene with OpenGL and keeps the caches that span frames. DrawFrame
 * drives it: DrawShadows fills the shadow map and a ShadowState, DrawCamera reads both for each
 * camera, and the smoothed or scaled result gets the 2D list on top. Both passes take their
 * lighting from FillLighting and upload their own uniform block before drawing, since the shaders
 * read their matrices from it. The kept view, kept map and caster split belong together: depth
 * drawn with one matrix means nothing under another. GL state is global, so the order of binds,
 * clears and enables matters.
 */
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/gl/gl_anti_alias_pass.h"
#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_mesh_pass.h"
#include "engine/render/gl/gl_overlay_pass.h"
#include "engine/render/gl/gl_particle_pass.h"
#include "engine/render/gl/gl_render_targets.h"
#include "engine/render/gl/gl_sky_pass.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/render_settings.h"
#include "engine/render/shadow_fit.h"

namespace engine {
namespace {

// At 60 frames a second the caches are swept about every five seconds.
constexpr uint64_t kSweepEveryFrames = 300;
// A software rasteriser starts drawing queued work only when it is flushed; every this many
// triangles it is, so that it draws while the CPU prepares the rest. Bigger: fewer hand-overs.
constexpr int64_t kTrianglesPerFlush = 8192;
constexpr float kShadowCasterMargin = 60.0f;  // metres towards the sun beyond the covered ball
// The map covers this much more than the view needs, so that it (and the still casters' kept
// depth in it) serves while the eye moves and turns a little. Bigger: rarer redraws, coarser texels.
constexpr float kShadowCoverScale = 1.25f;
// The sun may turn this little (1 - cos) before the kept depth is drawn again.
constexpr float kSunTurnTolerance = 1e-6f;
// The sky takes the fog of something this far away at the horizon, so the ground meets it without a seam.
constexpr float kHorizonFogM = 10000.0f;

// The shaders' block is made of vec4s, so each vector's spare fourth float carries an unrelated
// scalar.
void Copy(float (&out)[4], Vec3 v, float w) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}

// Squaring is the same approximate display-to-linear step as ToLinear in the shaders. The scale
// applies after it, and w is stored untouched: a channel of 0.5 with scale 2 gives 0.25 * 2 = 0.5.
void CopyLinear(float (&out)[4], Color c, float scale, float w) {
    out[0] = c.r * c.r * scale;
    out[1] = c.g * c.g * scale;
    out[2] = c.b * c.b * scale;
    out[3] = w;
}

// One shared instance stands in when the scene has no settings, so callers can hold a plain
// reference either way.
const RenderSettings& DefaultSettings() {
    static const RenderSettings settings;
    return settings;
}

}  // namespace

// What DrawShadows tells the rest of the frame about the map. The defaults mean "no shadows", and
// they stay in place when DrawShadows returns false or is not called because there are no cameras.
struct GlRenderer::ShadowState {
    bool on = false;
    Mat4 viewProjection;
    int size = 0;
    float texelMetres = 0.0f;
    float distance = 0.0f;
};

GlRenderer::GlRenderer(World& world, GameWindow& window)
    : Renderer(world),
      window_(window),
      textures_(std::make_unique<GlTextureCache>()),
      meshes_(std::make_unique<GlMeshCache>()),
      frameBlock_(std::make_unique<GlFrameBuffer>()),
      target_(std::make_unique<GlSceneTarget>()),
      shadowMap_(std::make_unique<GlShadowMap>()),
      keptShadowMap_(std::make_unique<GlShadowMap>()),
      meshPass_(std::make_unique<GlMeshPass>()),
      skyPass_(std::make_unique<GlSkyPass>()),
      particlePass_(std::make_unique<GlParticlePass>()),
      overlayPass_(std::make_unique<GlOverlayPass>()),
      antiAliasPass_(std::make_unique<GlAntiAliasPass>()) {
    SyncScreenSize();
    glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, so the name is tested before it is searched.
    softwareRasteriser_ = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
    // glCopyImageSubData is core from GL 4.3 and an extension before that; DrawShadows picks its
    // way of copying the kept depth by this flag.
    copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    Log("renderer: " + window_.Description());
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
GlRenderer::~GlRenderer() = default;

// Only sets a flag: the pixels are read near the end of the next DrawFrame, after which
// TakeCapture can hand them out.
bool GlRenderer::RequestCapture() {
    captureRequested_ = true;
    return true;
}

// Leaves capture_ empty, so each capture is handed out once and a second call returns nullopt
// until another is made.
std::optional<ImageData> GlRenderer::TakeCapture() { return std::exchange(capture_, std::nullopt); }

// Reads the back buffer, whose contents are undefined after a swap, so DrawFrame calls this before
// Present.
ImageData GlRenderer::ReadWindowPixels() const {
    const Screen& s = GetScreen();
    ImageData image{s.widthPx, s.heightPx, {}};
    image.rgba.resize(static_cast<size_t>(s.widthPx) * static_cast<size_t>(s.heightPx) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows must follow each other without padding, as the buffer size and the row arithmetic below
    // assume. An alignment of 8, for example, would pad rows of an odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.widthPx, s.heightPx, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom; ImageData's at the top.
    const size_t row = static_cast<size_t>(s.widthPx) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
    // and the middle row stays.
    for (int y = 0; y < s.heightPx / 2; ++y) {
        uint8_t* a = image.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = image.rgba.data() + static_cast<size_t>(s.heightPx - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The window's alpha is whatever the drawing left there; the image is made opaque instead.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// Gives 8192 on llvmpipe or softpipe and 0 on other renderers; it goes to the mesh pass in
// GlPassContext.
int64_t GlRenderer::FlushEveryTriangles() const { return softwareRasteriser_ ? kTrianglesPerFlush : 0; }

// Fills only the part of the block that the shadow and camera passes share. The camera's matrices,
// eye, axes and viewport stay zero here, and DrawCamera adds them afterwards.
void GlRenderer::FillLighting(FrameBlock& block, const ShadowState& shadow) const {
    const RenderSettings& settings = Scene().Settings() ? *Scene().Settings() : DefaultSettings();
    const DirectionalLight* sun = Scene().Sun();
    const float sunSize = settings.sky ? settings.sky->sunSize : 1.0f;
    if (sun) {
        // The strength is forced to 0 without a map, so the shader's mix leaves the sun at full
        // brightness.
        Copy(block.sunDir, sun->Direction(), shadow.on ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
        CopyLinear(block.sunColor, sun->color, std::max(sun->intensity, 0.0f), sunSize);
    } else {
        // With no sun the direction is still a unit vector, so the shaders' dot products stay well
        // defined. Black light and a disc size of 0 make the sky shader skip the sun.
        Copy(block.sunDir, {0, -1, 0}, 0.0f);
        CopyLinear(block.sunColor, Color::Black(), 0.0f, 0.0f);
    }
    CopyLinear(block.ambient, settings.ambientColor, 1.0f, 1.0f);
    CopyLinear(block.fogColor, settings.fogColor, 1.0f, static_cast<float>(static_cast<int>(settings.fogMode)));
    block.fogParams[0] = settings.fogDensity;
    block.fogParams[1] = settings.fogStart;
    block.fogParams[2] = settings.fogEnd;
    block.fogParams[3] = 0.0f;
    std::memcpy(block.shadowViewProj, shadow.viewProjection.m, sizeof block.shadowViewProj);
    block.shadowParams[0] = shadow.on ? 1.0f : 0.0f;
    // The offset along the normal, in metres, grows with the texels: at 0.0625 m per texel it is
    // 0.09375 m.
    block.shadowParams[1] = shadow.texelMetres * 1.5f;
    // Subtracted from the depth after it is mapped to 0..1, so this is a share of the map's depth
    // range, not metres.
    block.shadowParams[2] = 0.0004f;
    // The shader divides by a fifth of this in its fade, so it must not be 0, which is the
    // distance of a ShadowState that is off.
    block.shadowParams[3] = std::max(shadow.distance, 1.0f);
}

// Draws the map and fills `shadow`, or returns false with `shadow` untouched when the quality or
// the sun rules shadows out. It chooses the area the map covers, then draws either all casters at
// once (cache off) or the kept depth plus the moving casters. It changes the framebuffer binding,
// viewport, scissor, culling and depth mask, so the caller must set up its own target afterwards.
bool GlRenderer::DrawShadows(const Camera& mainCamera, int viewportW, int viewportH, bool onlyCamera, ShadowState& shadow,
                             FrameDrawStats& stats) {
    const QualitySettings& q = Quality();
    const DirectionalLight* sun = Scene().Sun();
    // Besides freeing both maps, this drops all that describes their contents, so that shadows
    // switched on again start with a full redraw.
    if (q.shadowMapSize <= 0 || !sun || !sun->castShadows || sun->intensity <= 0.0f) {
        shadowMap_->Resize(0);
        keptShadowMap_->Resize(0);
        keptView_.valid = false;
        staticCasters_.Forget();
        keptCasters_.Clear();
        return false;
    }
    shadowMap_->Resize(q.shadowMapSize);
    ShadowFitInput fit;
    fit.eye = mainCamera.Object().Position();
    fit.eyeRotation = mainCamera.Object().Rotation();
    fit.fovYDegrees = mainCamera.fieldOfView;
    const float aspect = static_cast<float>(viewportW) / static_cast<float>(viewportH);
    fit.aspect = aspect;
    fit.nearClip = mainCamera.nearClip;
    // The nearer limit wins: a shadow distance of 150 m at a scale of 0.5 gives 75 m, unless the
    // camera's scaled far clip is closer still.
    fit.distance = std::min(sun->shadowDistance * q.shadowDistanceScale, mainCamera.farClip * q.drawDistanceMultiplier);
    fit.lightDirection = Normalized(sun->Direction());
    fit.mapSize = q.shadowMapSize;
    fit.casterMargin = kShadowCasterMargin;
    // The map's area stays put while it holds what this frame needs, under the same sun.
    const ShadowView needed = FitShadowView(fit);
    // The light is compared with the one the view was fitted for, not with last frame's, so a slow
    // sun adds up its small turns until they pass the tolerance, about 0.08 degrees. Any change of
    // map size or distance also ends the view.
    const bool keepView = keptView_.valid && keptView_.size == q.shadowMapSize && keptView_.distance == fit.distance &&
                          1.0f - Dot(keptView_.light, fit.lightDirection) <= kSunTurnTolerance &&
                          ShadowViewCovers(keptView_.view, needed);
    // The check above used a fit without the extra margin; the new view is fitted again with it.
    // Were the margin in both, the smallest movement could count as leaving the area.
    if (!keepView) {
        fit.coverScale = kShadowCoverScale;
        keptView_ = {true, FitShadowView(fit), fit.lightDirection, q.shadowMapSize, fit.distance};
    }
    const ShadowView& view = keptView_.view;
    const Vec3 lightDirection = keptView_.light;
    shadow.on = true;
    shadow.viewProjection = view.viewProjection;
    shadow.size = q.shadowMapSize;
    // The map spans the covered ball's diameter: a radius of 64 m over 2048 texels gives 0.0625 m
    // per texel.
    shadow.texelMetres = 2.0f * view.radius / static_cast<float>(q.shadowMapSize);
    shadow.distance = fit.distance;

    // Casters must lie in the map and (drawn each frame with one camera) shade something it
    // sees within the shadow distance; their detail is what the map's texels or the camera's
    // pixels still show.
    DrawQueueView casterView;
    casterView.frustum = Frustum::FromViewProjection(view.viewProjection);
    casterView.eye = fit.eye;
    casterView.detail = DetailView::Perspective(mainCamera.fieldOfView, viewportH, q.meshErrorPixels);
    // Shape finer than a texel cannot show in the map; texels of 0.0625 m give 16 per metre.
    casterView.detail.mostPixelsPerMetre = 1.0f / shadow.texelMetres;
    DrawQueueView movingView = casterView;
    // Other cameras read this same map, so casters are dropped by this camera's view only when it
    // is the sole one.
    if (onlyCamera) {
        // These bounds keep the projection valid for any camera settings: the near plane stays
        // above 0 and the far plane beyond it, so a near clip of 0.1 with a distance of 0 gives a
        // far plane of 0.1001.
        const float nearClip = std::max(mainCamera.nearClip, 1e-3f);
        const Mat4 shaded = Mat4::Perspective(std::clamp(mainCamera.fieldOfView, 1.0f, 179.0f), aspect, nearClip,
                                              std::max(fit.distance, nearClip * 1.001f));
        movingView.receivers = Frustum::FromViewProjection(shaded * mainCamera.ViewMatrix());
        // Through the whole depth of the map: no caster in it shades a point farther along.
        movingView.lightTravel = lightDirection * (2.0f * view.radius + kShadowCasterMargin);
    }
    FrameBlock block{};
    // The shadow shader takes its matrix from this block, so it is uploaded before any caster is
    // drawn.
    FillLighting(block, shadow);
    frameBlock_->Upload(block);
    // Front faces only, as in the camera's pass (half the triangles); the polygon offset and
    // the receivers' normal offset keep surfaces from shadowing themselves.
    glViewport(0, 0, shadow.size, shadow.size);
    // glClear obeys both the scissor box and the depth mask, so these are set before the maps are
    // cleared; a leftover box would keep old depth outside it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // The two zeros mean no shadow texture and no filter taps, as the map is being written here.
    GlPassContext ctx{*meshes_, *textures_, stats, 0, 0, FlushEveryTriangles()};
    static const std::vector<TerrainRenderer*> kNoTerrains;

    if (!shadowCache_) {
        // Without the cache the kept depth goes stale, so its records go too, and turning the
        // cache back on draws it afresh.
        staticCasters_.Forget();
        keptCasters_.Clear();
        keptShadowMap_->Resize(0);
        BuildDrawQueue(Scene().MeshRenderers(), movingView, DrawQueueKind::ShadowCasters, casters_);
        stats.shadowCasters = casters_.visibleObjects;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->Framebuffer());
        glClear(GL_DEPTH_BUFFER_BIT);
        meshPass_->UploadInstances(casters_);
        meshPass_->DrawDepth(casters_, Scene().Terrains(), ctx);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return true;
    }

    // The still casters (and the terrains) are drawn into the kept map only when it no longer
    // holds them; each frame starts from a copy of it and adds the moving ones.
    keptShadowMap_->Resize(q.shadowMapSize);
    // keepView goes in because the kept depth is tied to the matrix it was drawn with: a new view
    // makes it unusable even if no caster changed.
    staticCasters_.Update(Scene().MeshRenderers(), Scene().Terrains(), keepView, casterSplit_);
    if (casterSplit_.redraw) {
        // Uses casterView, without the receivers' test: this depth outlives the frame, and a
        // caster that shades nothing in view now may do so once the camera turns.
        BuildDrawQueue(casterSplit_.kept, casterView, DrawQueueKind::ShadowCasters, keptCasters_);
        glBindFramebuffer(GL_FRAMEBUFFER, keptShadowMap_->Framebuffer());
        glClear(GL_DEPTH_BUFFER_BIT);
        meshPass_->UploadInstances(keptCasters_);
        meshPass_->DrawDepth(keptCasters_, Scene().Terrains(), ctx);
        stats.staticShadowRedraws = 1;
    }
    // Set outside the branch, so frames that reuse the depth still report the casters in it.
    stats.staticShadowCasters = keptCasters_.visibleObjects;
    // Both maps were resized to the same size and share one format, so the whole texture is
    // copied. That replaces last frame's depth and is why shadowMap_ is not cleared on this path.
    if (copyImage_) {
        glCopyImageSubData(keptShadowMap_->DepthTexture(), GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap_->DepthTexture(),
                           GL_TEXTURE_2D, 0, 0, 0, 0, shadow.size, shadow.size, 1);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptShadowMap_->Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap_->Framebuffer());
        // GL allows only GL_NEAREST when a blit includes depth.
        glBlitFramebuffer(0, 0, shadow.size, shadow.size, 0, 0, shadow.size, shadow.size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->Framebuffer());
    BuildDrawQueue(casterSplit_.moving, movingView, DrawQueueKind::ShadowCasters, casters_);
    stats.shadowCasters = casters_.visibleObjects + stats.staticShadowCasters;
    // With nothing moving, the copy is already the finished map. The terrains are in it too, hence
    // the empty terrain list below.
    if (!casters_.opaque.empty()) {
        meshPass_->UploadInstances(casters_);
        meshPass_->DrawDepth(casters_, kNoTerrains, ctx);
    }
    // Left on, the offset would also push back the depth of the camera's surfaces.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Draws one camera into the framebuffer that is bound on entry, inside the camera's own viewport
// rectangle. The object counts add up over all cameras, so `stats` must not be reset between
// calls.
void GlRenderer::DrawCamera(const Camera& camera, const ShadowState& shadow, int targetW, int targetH, FrameDrawStats& stats) {
    const QualitySettings& q = Quality();
    int vx = 0, vy = 0, vw = 1, vh = 1;
    camera.ViewportPixels(targetW, targetH, vx, vy, vw, vh);
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 view = camera.ViewMatrix();
    const Mat4 viewProj = camera.ProjectionMatrix(aspect, q.drawDistanceMultiplier) * view;
    const Frustum frustum = Frustum::FromViewProjection(viewProj);
    const Vec3 eye = camera.Object().Position();
    DrawQueueView queueView;
    queueView.frustum = frustum;
    queueView.eye = eye;
    queueView.detail = DetailView::Perspective(camera.fieldOfView, vh, q.meshErrorPixels);
    BuildDrawQueue(Scene().MeshRenderers(), queueView, DrawQueueKind::Camera, queue_);
    stats.objectsDrawn += queue_.visibleObjects;
    stats.objectsCulled += queue_.culledObjects;
    ++stats.cameras;

    FrameBlock block{};
    FillLighting(block, shadow);
    std::memcpy(block.viewProj, viewProj.m, sizeof block.viewProj);
    const Mat4 inverse = viewProj.Inverse();
    std::memcpy(block.invViewProj, inverse.m, sizeof block.invViewProj);
    // The spare w holds one texel in texture coordinates, 1 / 2048 for a 2048 map, which the
    // shader uses to space its filter taps.
    Copy(block.eye, eye, shadow.on ? 1.0f / static_cast<float>(shadow.size) : 0.0f);
    Copy(block.cameraRight, camera.Object().Right(), 0.0f);
    Copy(block.cameraUp, camera.Object().Up(), 0.0f);
    block.viewport[0] = static_cast<float>(vx);
    block.viewport[1] = static_cast<float>(vy);
    block.viewport[2] = static_cast<float>(vw);
    block.viewport[3] = static_cast<float>(vh);
    frameBlock_->Upload(block);

    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so the scissor box is what keeps this camera's clear from
    // wiping the pictures of others.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (camera.clear == CameraClear::SolidColor) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Depth is cleared even when colour is kept, so that this camera draws over earlier ones
        // instead of being hidden by their depth.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const RenderSettings& settings = Scene().Settings() ? *Scene().Settings() : DefaultSettings();
    // Zeros stand for "no shadows". The fog mode is clamped to 0..3, the modes the fog code in the
    // shaders knows.
    GlPassContext ctx{*meshes_, *textures_, stats, shadow.on ? shadowMap_->DepthTexture() : 0,
                      shadow.on ? Quality().shadowFilterTaps : 0, FlushEveryTriangles(),
                      std::clamp(static_cast<int>(settings.fogMode), 0, 3)};
    meshPass_->UploadInstances(queue_);
    meshPass_->DrawOpaque(queue_, ctx);
    meshPass_->DrawTerrains(Scene().Terrains(), frustum, ctx);
    if (softwareRasteriser_) glFlush();  // the last opaque batches draw while the rest is queued
    // The sky lies at the far plane and only has to fill what the opaque surfaces left open. It
    // must come before the transparent batches and particles, which blend over it.
    if (camera.clear == CameraClear::Sky) {
        skyPass_->Draw(settings.sky.get(), *textures_, settings.FogAmount(kHorizonFogM));
        ++stats.drawCalls;
    }
    meshPass_->DrawTransparent(queue_, ctx);
    particlePass_->Draw(Scene().ParticleSystems(), eye, *textures_, stats);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::SyncScreenSize() {
    int w = 0, h = 0;
    window_.SizeInPixels(w, h);
    SetScreenSize(w, h);
}

// Sizes are read first, as every target depends on them. The shadow map comes before the scene
// target is bound, because drawing it changes the binding; the 2D list goes last, at the window's
// full size, so scaling and smoothing never touch it.
void GlRenderer::DrawFrame(World&, const DrawList2D& overlay, FrameDrawStats& stats) {
    using Clock = std::chrono::steady_clock;
    SyncScreenSize();
    const int w = GetScreen().widthPx, h = GetScreen().heightPx;
    if (++frames_ % kSweepEveryFrames == 0) {
        textures_->Sweep();
        meshes_->Sweep();
    }

    const std::vector<Camera*> cameras = Scene().CamerasInDrawOrder();
    const int sceneW = SceneWidthPx(), sceneH = SceneHeightPx();
    const bool scaled = sceneW != w || sceneH != h;
    // Smoothing reads the scene as a texture, so it needs the off-screen target even when the
    // scene is as large as the window.
    const bool antiAliased = Quality().antiAliasing && !cameras.empty();
    const bool offscreen = scaled || antiAliased;

    ShadowState shadow;
    if (!cameras.empty()) {
        int vx = 0, vy = 0, vw = 1, vh = 1;
        // The map is fitted to the last camera in drawing order, with its viewport in scene
        // pixels, not window pixels.
        cameras.back()->ViewportPixels(sceneW, sceneH, vx, vy, vw, vh);
        DrawShadows(*cameras.back(), vw, vh, cameras.size() == 1, shadow, stats);
    } else {
        shadowMap_->Resize(0);
    }
    lastShadowSize_ = shadow.on ? shadow.size : 0;

    if (offscreen) {
        target_->Resize(sceneW, sceneH);
        glBindFramebuffer(GL_FRAMEBUFFER, target_->Framebuffer());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    lastTargetWidth_ = sceneW;
    lastTargetHeight_ = sceneH;
    lastAntiAliased_ = antiAliased;
    // Clears the whole target to black, so areas that no camera's viewport covers do not show old
    // pixels.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* camera : cameras) DrawCamera(*camera, shadow, sceneW, sceneH, stats);
    if (antiAliased) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Takes both sizes and does any scaling itself, which is why the blit is only the other
        // branch.
        antiAliasPass_->Draw(target_->ColourTexture(), sceneW, sceneH, w, h);
        ++stats.drawCalls;
        if (softwareRasteriser_) glFlush();  // the smoothing can run while the 2D pass is prepared
    } else if (scaled) {
        target_->BlitToWindow(w, h);
        if (softwareRasteriser_) glFlush();  // the scaling can run while the 2D pass is prepared
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    overlayPass_->Draw(overlay, w, h, *textures_, stats);

    if (captureRequested_) {
        captureRequested_ = false;
        capture_ = ReadWindowPixels();
    }
    // Waiting happens before the clock starts, so the present time leaves out the drawing still
    // queued.
    if (waitForGpu_) glFinish();
    if (present_) {
        const auto start = Clock::now();
        window_.Present();
        SetPresentSeconds(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        // Counts over the whole run and is never reset, so an error that returns every frame logs
        // five messages at most.
        static int reported = 0;
        if (reported++ < 5) Log("gl: error 0x" + std::to_string(error) + " during frame " + std::to_string(frames_));
    }
}

}  // namespace engine
