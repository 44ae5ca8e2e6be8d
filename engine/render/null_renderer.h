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

protected:
    void DrawFrame(World& world, const DrawList2D& overlay, FrameDrawStats& stats) override;
};

}  // namespace engine
