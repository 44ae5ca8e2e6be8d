#pragma once
// The frames-per-second counter in the top-left corner (F3 toggles it): frames per second and
// milliseconds per frame, averaged over half a second, in the built-in pixel font.
#include <string>

#include "engine/render/draw_list_2d.h"

namespace engine {

class FpsOverlay final : public Overlay2D {
public:
    bool visible = false;
    void Toggle() { visible = !visible; }

    // Counts one frame of `seconds` real time. Cost O(1).
    void RecordFrame(double seconds);
    // The averages of the last finished half second (0 before the first one).
    double FramesPerSecond() const { return fps_; }
    double MillisecondsPerFrame() const { return fps_ > 0.0 ? 1000.0 / fps_ : 0.0; }
    // What it shows, such as "60 FPS 16.7 MS".
    std::string Text() const;

    int OverlayOrder() const override { return 1 << 30; }  // above every canvas
    void BuildOverlay(DrawList2D& list, int widthPx, int heightPx) override;

private:
    double windowSeconds_ = 0.0;
    int windowFrames_ = 0;
    double fps_ = 0.0;
};

}  // namespace engine
