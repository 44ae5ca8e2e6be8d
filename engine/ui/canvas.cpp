/*
 * Tracks enabled canvases, sizes them to the window and turns their widgets into overlay
 * triangles. Enabling puts a canvas in a process-wide list and, once its world offers one, in an
 * OverlayRegistry; disabling takes it out of both. BuildOverlay walks the widgets in draw order
 * and hands each graphic the transform from its own space to pixels.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_hierarchy.h"

namespace engine {
namespace {

// Starts at 1, so serial 0 means a canvas that was never enabled.
uint64_t g_nextEnableSerial = 1;

// Every enabled canvas of every world: hit tests and focus look here instead of walking all the
// objects of a scene (a city level has thousands).
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Does nothing when the canvas is not listed, so the destructor may call it after OnDisabled
// already has.
void Forget(Canvas& canvas) {
    std::vector<Canvas*>& list = EnabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), &canvas), list.end());
}

}  // namespace

Canvas::~Canvas() { Forget(*this); }

std::vector<Canvas*> Canvas::EnabledIn(const World& world) {
    std::vector<Canvas*> found;
    for (Canvas* canvas : EnabledCanvases())
        if (&canvas->GetWorld() == &world && canvas->IsActiveAndEnabled()) found.push_back(canvas);
    return found;
}

CanvasMetrics Canvas::Metrics() const {
    if (const Screen* screen = GetWorld().Service<Screen>()) return MetricsFor(screen->widthPx, screen->heightPx);
    // With the reference as the window both ratios are 1: 1920×1080 gives scale 1, one pixel per
    // canvas unit.
    return MetricsFor(static_cast<int>(referenceResolution.x), static_cast<int>(referenceResolution.y));
}

CanvasMetrics Canvas::MetricsFor(int widthPx, int heightPx) const {
    return MeasureCanvas(referenceResolution, matchWidthOrHeight, widthPx, heightPx);
}

void Canvas::BuildOverlay(DrawList2D& list, int widthPx, int heightPx) {
    if (!IsActiveAndEnabled()) return;
    const CanvasMetrics metrics = MetricsFor(widthPx, heightPx);
    const Affine2D canvasToPixels = metrics.CanvasToPixels();
    ForEachInDrawOrder(*this, metrics, [&](GameObject& object, const RectPlacement& place) {
        // A button's tint is settled before the graphics it tints are drawn.
        for (const auto& component : object.Components()) {
            if (auto* selectable = dynamic_cast<Selectable*>(component.get()); selectable && selectable->IsActiveAndEnabled())
                selectable->RefreshTint();
        }
        // The widget's placement applies first, then the canvas scale and the flip to y down.
        const Affine2D toPixels = canvasToPixels * place.toCanvas;
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            graphic->AppendMesh(UiDrawContext{list, toPixels, place.local});
        }
    });
}

void Canvas::OnEnabled() {
    enableSerial_ = g_nextEnableSerial++;
    // Dropping an earlier entry first keeps the canvas listed once, so EnabledIn cannot return it
    // twice.
    Forget(*this);
    EnabledCanvases().push_back(this);
    Register();
}

void Canvas::OnUpdate() {
    if (!registry_) Register();  // the renderer may provide its registry after the scene was built
}

void Canvas::Register() {
    if (auto* registry = GetWorld().Service<OverlayRegistry>()) {
        registry->Add(*this);
        registry_ = registry;
    }
}

void Canvas::OnDisabled() {
    Forget(*this);
    // The pointer is null if no registry was ever found; clearing it afterwards lets a later
    // enable register afresh.
    if (registry_) registry_->Remove(*this);
    registry_ = nullptr;
}

}  // namespace engine
