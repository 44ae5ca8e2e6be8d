/*
 * Resolves a window point to the object under it and the widget owning that object. Canvases are
 * tried from the top; the point is converted to each one's units, and the last match in draw order
 * wins.
 */
#include "engine/ui/ui_hit_test.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_hierarchy.h"

namespace engine {
namespace {

bool IsHitTarget(const GameObject& object) {
    bool hasGraphic = false, hasSelectable = false;
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) continue;
        if (auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
            if (graphic->raycastTarget && graphic->IsActiveAndEnabled()) return true;
            // A live graphic that fails the test above still counts here, which keeps a selectable
            // on the same object from being hit.
            hasGraphic = true;
        } else if (component->IsActiveAndEnabled() && dynamic_cast<const Selectable*>(component.get())) {
            hasSelectable = true;
        }
    }
    return hasSelectable && !hasGraphic;
}

Selectable* OwningSelectable(GameObject& hit, const GameObject& canvasObject) {
    for (GameObject* o = &hit; o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* selectable = dynamic_cast<Selectable*>(component.get());
            if (selectable && selectable->IsActiveAndEnabled()) return selectable;
        }
        // Stopping at the canvas's own object keeps a selectable above a nested canvas from
        // claiming its hits.
        if (o == &canvasObject) break;
    }
    return nullptr;
}

}  // namespace

UiHit HitTestUi(const World& world, UiVec2 pointPx) {
    for (Canvas* canvas : CanvasesTopmostFirst(world)) {
        const CanvasMetrics metrics = canvas->Metrics();
        const UiVec2 point = metrics.PixelsToCanvas(pointPx);
        GameObject* topmost = nullptr;
        ForEachInDrawOrder(*canvas, metrics, [&](GameObject& object, const RectPlacement& place) {
            // A map with zero determinant is skipped because Inverse() would send the point to the
            // origin, which the rectangle may well contain.
            if (place.toCanvas.Determinant() != 0.0f && IsHitTarget(object) &&
                place.local.Contains(place.toCanvas.Inverse().Apply(point)))
                topmost = &object;
        });
        // A hit without a widget also ends the search, so a plain graphic blocks the canvases
        // below.
        if (topmost) return {topmost, OwningSelectable(*topmost, canvas->Object())};
    }
    return {};
}

bool IsPointOverUi(const World& world, UiVec2 pointPx) { return HitTestUi(world, pointPx).object != nullptr; }

}  // namespace engine
