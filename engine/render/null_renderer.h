#pragma once
// The headless renderer: no window, no GPU. Each frame it builds the overlays (so the UI's
// layout and drawing code runs) and counts the frame; it draws no pixels.
#include "engine/render/renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    // A virtual screen of the given size, pixels.
    explicit NullRenderer(World& world, int widthPx = 1280, int heightPx = 720);

    // Changes the virtual screen's size, as a window resize would.
    void SetVirtualScreenSize(int widthPx, int heightPx) { SetScreenSize(widthPx, heightPx); }
    bool DrawsPixels() const override { return false; }
    // Whether each frame still builds the overlays (on unless switched off): a headless game
    // switches it off, as nothing looks at the triangles; tests of overlays keep it on.
    void SetBuildsOverlays(bool builds) { buildsOverlays_ = builds; }
    bool BuildsOverlays() const override { return buildsOverlays_; }

protected:
    void DrawFrame(World& world, const DrawList2D& overlay, FrameDrawStats& stats) override;

private:
    bool buildsOverlays_ = true;
};

}  // namespace engine
