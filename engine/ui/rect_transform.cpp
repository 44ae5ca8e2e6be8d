/*
 * Computes where UI rectangles land by walking up to the canvas and composing one placement per
 * layout level on the way back down. PlaceObject drives the recursion, PlaceChild holds the anchor
 * arithmetic, and the member queries map points of the result to canvas units or window pixels.
 * Nothing is cached: each query lays out the ancestor chain again, so changes to anchors or the
 * canvas show at once, at a cost that grows with depth.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// The object's turn about z, degrees counter-clockwise (any tilt out of the plane is dropped).
float ZRotationDegrees(const GameObject& object) {
    // Reads the angle from where the x axis ends up: (0, 1) gives 90 degrees. An axis turned
    // straight out of the plane has no angle and counts as 0.
    const Vec3 right = object.LocalRotation().Rotate(Vec3::Right());
    if (right.x == 0.0f && right.y == 0.0f) return 0.0f;
    return std::atan2(right.y, right.x) * 180.0f / 3.14159265358979323846f;
}

// The nearest ancestor that lays out its children: one with a RectTransform or a Canvas.
const GameObject* LayoutParent(const GameObject& object) {
    // Ancestors with neither component are stepped over, so their own scale and rotation do not
    // affect the layout.
    for (const GameObject* p = object.Parent(); p; p = p->Parent()) {
        if (p->GetComponent<RectTransform>() || p->GetComponent<Canvas>()) return p;
    }
    return nullptr;
}

}  // namespace

void RectTransform::SetAnchors(UiVec2 min, UiVec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::StretchToParent() {
    SetAnchors({0, 0}, {1, 1});
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::SetSize(UiVec2 size) {
    // Inverts the size formula of PlaceChild, size = span + sizeDelta. With anchors 0 to 1 across
    // a parent 800 wide, a size of 300 stores -500. Anchors should be set before this call, as
    // changing them later changes the span.
    const GameObject* parent = LayoutParent(Object());
    const RectPlacement parentPlace = parent ? PlaceObject(*parent, CanvasMetricsOf(Object()))
                                             : CanvasRootPlacement(CanvasMetricsOf(Object()));
    const UiVec2 span = Scale(anchorMax - anchorMin, parentPlace.local.Size());
    sizeDelta = size - span;
}

UiVec2 RectTransform::Size() const { return LocalRect().Size(); }

UiRect RectTransform::LocalRect() const { return Placement().local; }

RectPlacement RectTransform::Placement() const { return PlaceObject(Object(), CanvasMetricsOf(Object())); }

std::array<UiVec2, 4> RectTransform::CanvasCorners() const {
    const RectPlacement p = Placement();
    const UiRect& r = p.local;
    return {p.toCanvas.Apply({r.XMin(), r.YMin()}), p.toCanvas.Apply({r.XMin(), r.YMax()}),
            p.toCanvas.Apply({r.XMax(), r.YMax()}), p.toCanvas.Apply({r.XMax(), r.YMin()})};
}

UiRect RectTransform::Rect() const { return UiRect::Bounds(CanvasCorners()); }

UiRect RectTransform::ScreenRect() const {
    const Affine2D toPixels = CanvasMetricsOf(Object()).CanvasToPixels();
    std::array<UiVec2, 4> corners = CanvasCorners();
    // The corners are converted before the box is taken, because the map to pixels flips y and
    // would turn a ready-made box upside down.
    for (UiVec2& c : corners) c = toPixels.Apply(c);
    return UiRect::Bounds(corners);
}

// Local units have the pivot at the origin, so mapping (0, 0) is enough.
UiVec2 RectTransform::PivotPosition() const { return Placement().toCanvas.Apply({0, 0}); }

UiVec2 RectTransform::PivotScreenPosition() const {
    return CanvasMetricsOf(Object()).CanvasToPixels().Apply(PivotPosition());
}

UiVec2 RectTransform::ScreenCenter() const {
    const RectPlacement p = Placement();
    // The centre matches the pivot only when the pivot is (0.5, 0.5), so it is mapped separately.
    return CanvasMetricsOf(Object()).CanvasToPixels().Apply(p.toCanvas.Apply(p.local.Center()));
}

UiVec2 RectTransform::ScreenToLocal(UiVec2 pointPx) const {
    const CanvasMetrics metrics = CanvasMetricsOf(Object());
    const RectPlacement p = PlaceObject(Object(), metrics);
    // Undoes the drawing path in reverse order: window pixels to canvas units, then canvas units
    // to local ones.
    return p.toCanvas.Inverse().Apply(metrics.PixelsToCanvas(pointPx));
}

bool RectTransform::ContainsScreenPoint(UiVec2 pointPx) const {
    const CanvasMetrics metrics = CanvasMetricsOf(Object());
    const RectPlacement p = PlaceObject(Object(), metrics);
    // Checked before inverting, since a map that flattens the rect has no inverse.
    if (p.toCanvas.Determinant() == 0.0f) return false;  // scaled to nothing
    return p.local.Contains(p.toCanvas.Inverse().Apply(metrics.PixelsToCanvas(pointPx)));
}

RectTransform* RectTransform::ParentRect() const {
    if (Object().GetComponent<Canvas>()) return nullptr;
    const GameObject* parent = LayoutParent(Object());
    return parent && !parent->GetComponent<Canvas>() ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return FindCanvas(Object()); }

RectPlacement CanvasRootPlacement(const CanvasMetrics& metrics) {
    // A 1920×1080 canvas gets its pivot at (960, 540) and a local rect starting at (-960, -540).
    const UiVec2 half = metrics.size * 0.5f;
    return {Affine2D::Translation(half), {-half.x, -half.y, metrics.size.x, metrics.size.y}};
}

RectPlacement PlaceChild(const RectPlacement& parent, const RectTransform& child) {
    const UiRect& area = parent.local;
    // Anchors are fractions of the parent's local rect, measured from its lower-left corner. In a
    // parent 800 wide with a centred pivot, that corner is at x = -400; anchors 0 and 1 span 800,
    // a sizeDelta of -20 leaves 780, and a pivot of 0.5 sits at x = 0.
    const UiVec2 anchorLow = area.Min() + Scale(child.anchorMin, area.Size());
    const UiVec2 anchorHigh = area.Min() + Scale(child.anchorMax, area.Size());
    const UiVec2 span = anchorHigh - anchorLow;
    const UiVec2 size = span + child.sizeDelta;
    const UiVec2 pivotAt = anchorLow + Scale(span, child.pivot) + child.anchoredPosition;

    const GameObject& object = child.Object();
    const Vec3 scale = object.LocalScale();
    // Scale applies first, then the turn, then the move to the pivot's place; another order would
    // swing or scale that offset too.
    const Affine2D local = Affine2D::Translation(pivotAt) * Affine2D::Rotation(ZRotationDegrees(object)) *
                           Affine2D::Scaling({scale.x, scale.y});
    // The size is left unscaled because toCanvas already carries the scale, and children inherit
    // it through the same map.
    return {parent.toCanvas * local,
            {-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y}};
}

RectPlacement PlaceObject(const GameObject& object, const CanvasMetrics& metrics) {
    // A Canvas ends the recursion, and a RectTransform on the same object has no say in the
    // placement.
    if (object.GetComponent<Canvas>()) return CanvasRootPlacement(metrics);
    const GameObject* parent = LayoutParent(object);
    const RectPlacement parentPlace = parent ? PlaceObject(*parent, metrics) : CanvasRootPlacement(metrics);
    const auto* rect = object.GetComponent<RectTransform>();
    return rect ? PlaceChild(parentPlace, *rect) : parentPlace;
}

Canvas* FindCanvas(const GameObject& object) {
    // Starts at the object itself, unlike LayoutParent, so a canvas's own object finds its canvas.
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

CanvasMetrics CanvasMetricsOf(const GameObject& object) {
    if (const Canvas* canvas = FindCanvas(object)) return canvas->Metrics();
    return MeasureCanvas({1920, 1080}, 0.5f, 1920, 1080);
}

}  // namespace engine
