/*
 * Holds what every backend shares: it publishes the overlay, screen and scene objects as world
 * services, then wraps the backend's DrawFrame with overlay building, statistics and timing. A
 * backend reports its waiting time through SetPresentSeconds while DrawFrame runs.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

Renderer::Renderer(World& world) : world_(world), quality_(QualityForLevel(kDefaultQuality)) {
    world_.ProvideService<OverlayRegistry>(&overlays_);
    world_.ProvideService<Screen>(&screen_);
    world_.ProvideService<RenderScene>(&scene_);
    world_.ProvideService<Renderer>(this);
    world_.AddSystem(*this);
    // Components enabled before the renderer existed could not list themselves, so they are
    // gathered here.
    scene_.AdoptExisting(world_);
}

Renderer::~Renderer() {
    world_.RemoveSystem(*this);
    // Each service is withdrawn only while it still points here, so another renderer's
    // registration survives.
    if (world_.Service<Renderer>() == this) world_.ProvideService<Renderer>(nullptr);
    if (world_.Service<RenderScene>() == &scene_) world_.ProvideService<RenderScene>(nullptr);
    if (world_.Service<Screen>() == &screen_) world_.ProvideService<Screen>(nullptr);
    if (world_.Service<OverlayRegistry>() == &overlays_) world_.ProvideService<OverlayRegistry>(nullptr);
}

void Renderer::Render(World& world) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Reset first, because a backend that reports no present time would otherwise have the
    // previous frame's subtracted below.
    lastPresentSeconds_ = 0.0;
    if (BuildsOverlays()) {
        overlays_.BuildAll(overlay_, screen_.widthPx, screen_.heightPx);
    } else {
        // Keeps LastOverlay and the triangle count from showing an older frame's list.
        overlay_.Clear();
    }
    FrameDrawStats stats;
    stats.overlayTriangles = static_cast<int>(overlay_.indices.size() / 3);
    DrawFrame(world, overlay_, stats);
    lastFrame_ = stats;
    ++framesDrawn_;
    lastRenderSeconds_ = std::max(0.0, std::chrono::duration<double>(Clock::now() - start).count() - lastPresentSeconds_);
}

void Renderer::SetQuality(int level) { quality_ = QualityForLevel(level); }

int Renderer::SceneWidthPx() const {
    // A 1280 pixel width at scale 0.75 gives 960.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(screen_.widthPx) * quality_.resolutionScale)));
}

int Renderer::SceneHeightPx() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(screen_.heightPx) * quality_.resolutionScale)));
}

void Renderer::SetScreenSize(int widthPx, int heightPx) {
    screen_.widthPx = std::max(1, widthPx);
    screen_.heightPx = std::max(1, heightPx);
}

}  // namespace engine
