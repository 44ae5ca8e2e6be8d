#pragma once
// The root of a UI: widgets below it are laid out on a reference resolution (1920×1080 canvas
// units by default) and scaled to the window reported by the Screen service: the scale blends the
// width and height ratios half and half in log space (see CanvasScaleFactor), so on a 1280×720
// window one canvas unit is 2/3 of a pixel and the canvas is still 1920×1080 units, while a wider
// window gets a wider canvas. While enabled it is registered with the OverlayRegistry service (as
// soon as there is one) and drawn over the 3D scene each frame; without that service it still lays
// out and takes taps. Layout and taps use the Screen service's size, drawing the size the renderer
// passes: the renderer keeps the two equal.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/canvas_scale.h"

namespace engine {

class OverlayRegistry;

class Canvas : public Component, public Overlay2D {
public:
    Canvas() = default;
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The shown and enabled canvases of `world`, in no particular order. O(enabled canvases).
    static std::vector<Canvas*> EnabledIn(const World& world);

    UiVec2 referenceResolution{1920, 1080};  // the layout's design size, canvas units
    float matchWidthOrHeight = 0.5f;         // 0 follows the window width, 1 its height, between blends
    int sortOrder = 0;                       // higher canvases draw later, on top, and are hit first

    // Scale and size for the Screen service's window (the reference resolution without one).
    CanvasMetrics Metrics() const;
    // Scale and size for a window of the given size, pixels.
    CanvasMetrics MetricsFor(int widthPx, int heightPx) const;

    // The sort order, for the OverlayRegistry.
    int OverlayOrder() const override { return sortOrder; }
    // Appends the shown widgets' triangles, parents before children and siblings in order.
    void BuildOverlay(DrawList2D& list, int widthPx, int heightPx) override;

    // True while it is in an OverlayRegistry.
    bool IsRegistered() const { return registry_ != nullptr; }
    // Grows each time a canvas is enabled: among equal sort orders the later one is on top.
    uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void OnEnabled() override;
    void OnUpdate() override;
    void OnDisabled() override;

private:
    void Register();

    OverlayRegistry* registry_ = nullptr;
    uint64_t enableSerial_ = 0;
};

}  // namespace engine
