/*
 * Sets a virtual screen size at construction and, for each frame, reports only the scene's camera
 * count.
 */
#include "engine/render/null_renderer.h"

namespace engine {

NullRenderer::NullRenderer(World& world, int widthPx, int heightPx) : Renderer(world) { SetScreenSize(widthPx, heightPx); }

void NullRenderer::DrawFrame(World&, const DrawList2D&, FrameDrawStats& stats) {
    stats.cameras = static_cast<int>(Scene().Cameras().size());
}

}  // namespace engine
