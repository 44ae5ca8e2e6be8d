#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle (Unity's RectTransform):
// the anchors mark two points of the parent rect (0..1 of its width and height), the rect spans
// the anchors' box grown by sizeDelta, and its pivot sits anchoredPosition away from the point the
// pivot picks between the anchors. The object's local scale (x, y) and its rotation about z then
// turn and scale the rect about its pivot, children included. The object's local position is not
// used. The parent is the nearest ancestor with a RectTransform; below a Canvas without one, or
// on the Canvas's own object, it is the whole canvas. Canvas space: canvas units, y up, origin at
// the canvas's bottom-left corner.
#include <array>

#include "engine/core/component.h"
#include "engine/ui/canvas_scale.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

class Canvas;
class GameObject;

// Where a rect lies: its own rectangle around the pivot and the map from there to the canvas.
struct RectPlacement {
    Affine2D toCanvas;  // local units (pivot at the origin) to canvas units
    UiRect local;       // the rect in local units, canvas-unit sized, pivot at (0, 0)
};

class RectTransform : public Component {
public:
    UiVec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, 0..1 of the parent rect
    UiVec2 anchorMax{0.5f, 0.5f};  // upper-right anchor, 0..1 of the parent rect
    UiVec2 pivot{0.5f, 0.5f};      // the point it turns and scales about, 0..1 of its own rect
    UiVec2 anchoredPosition{};     // the pivot from the anchors' reference point, canvas units
    UiVec2 sizeDelta{100, 100};    // its size minus the anchors' span, canvas units

    // Both anchors at once, 0..1 of the parent rect.
    void SetAnchors(UiVec2 min, UiVec2 max);
    // Fills the parent exactly: anchors at its corners, no margins, centred pivot.
    void StretchToParent();
    // Sets sizeDelta so that the rect gets this size (canvas units) in its parent as laid out now.
    void SetSize(UiVec2 size);

    // Its size before its own scale, canvas units.
    UiVec2 Size() const;
    // Its rectangle around the pivot, in its own local units.
    UiRect LocalRect() const;
    // Its rectangle and its map to the canvas, for the canvas's current window size.
    RectPlacement Placement() const;
    // Its corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<UiVec2, 4> CanvasCorners() const;
    // The canvas-unit box around its corners (the rect itself when not turned).
    UiRect Rect() const;
    // The window-pixel box around its corners: (x, y) is the top-left corner, y down.
    UiRect ScreenRect() const;
    // Its pivot in canvas units: the UI's world position.
    UiVec2 PivotPosition() const;
    // Its pivot in window pixels.
    UiVec2 PivotScreenPosition() const;
    // The middle of its rect in window pixels.
    UiVec2 ScreenCenter() const;
    // A window-pixel point in its local units (pivot at the origin).
    UiVec2 ScreenToLocal(UiVec2 pointPx) const;
    // True when a window-pixel point lies on its rect (turned and scaled as drawn).
    bool ContainsScreenPoint(UiVec2 pointPx) const;

    // The nearest ancestor RectTransform, or nullptr when the canvas is the parent.
    RectTransform* ParentRect() const;
    // The canvas it is drawn by, or nullptr.
    Canvas* GetCanvas() const;
};

// The rect of the whole canvas: pivot in the middle of it, no turn.
RectPlacement CanvasRootPlacement(const CanvasMetrics& metrics);
// Where `child` lies inside a parent placed at `parent`.
RectPlacement PlaceChild(const RectPlacement& parent, const RectTransform& child);
// Where an object's rect lies for the given canvas metrics (its parent's rect when it has none).
RectPlacement PlaceObject(const GameObject& object, const CanvasMetrics& metrics);
// The canvas on `object` or its nearest ancestor with one, or nullptr.
Canvas* FindCanvas(const GameObject& object);
// The metrics of the object's canvas; without one, the 1920×1080 reference at scale 1.
CanvasMetrics CanvasMetricsOf(const GameObject& object);

}  // namespace engine
