#pragma once
// Walking a canvas's widgets in the order they are drawn: the canvas's own object first, then
// depth first, parents before their children and siblings in order. Hidden and destroyed objects
// are skipped with everything below them; a Canvas further down draws its own part itself.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class World;

namespace ui_detail {

template <class Visit>
void VisitInDrawOrder(GameObject& object, const RectPlacement& parentPlace, bool isRoot, Visit& visit) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    if (!isRoot && object.GetComponent<Canvas>()) return;
    const auto* rect = isRoot ? nullptr : object.GetComponent<RectTransform>();
    const RectPlacement place = rect ? PlaceChild(parentPlace, *rect) : parentPlace;
    visit(object, place);
    for (GameObject* child : object.Children()) VisitInDrawOrder(*child, place, false, visit);
}

}  // namespace ui_detail

// Calls visit(GameObject&, const RectPlacement&) for every shown object of the canvas, in draw order.
template <class Visit>
void ForEachInDrawOrder(const Canvas& canvas, const CanvasMetrics& metrics, Visit&& visit) {
    ui_detail::VisitInDrawOrder(canvas.Object(), CanvasRootPlacement(metrics), true, visit);
}

// The world's active and enabled canvases, the one drawn on top first.
std::vector<Canvas*> CanvasesTopmostFirst(const World& world);

}  // namespace engine
