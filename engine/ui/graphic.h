#pragma once
// Something a canvas draws for a UI object (an image, a text). It fills its object's rect; an
// object without a RectTransform lends it its parent's rect.
#include "engine/core/component.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_color.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

// What a graphic draws into: the frame's list, its rect and where that rect lands on the window.
struct UiDrawContext {
    DrawList2D& list;   // the frame's triangles, appended to
    Affine2D toPixels;  // local units (pivot at the origin) to window pixels
    UiRect rect;        // the object's rect in local units

    // Window pixels per local unit (the mean of both axes when they differ).
    float PixelsPerUnit() const;
};

class Graphic : public Component {
public:
    UiColor color = UiColor::White();  // its colour; alpha 0 draws nothing but still blocks taps
    bool raycastTarget = true;         // takes taps and hides what is under it from them

    // The multiplier a Button or Slider sets to show its state; white when none does.
    UiColor Tint() const { return tint_; }
    void SetTint(UiColor tint) { tint_ = tint; }
    // Colour times tint: what is drawn.
    UiColor DrawColor() const { return color * tint_; }

    // Appends this frame's triangles.
    virtual void AppendMesh(const UiDrawContext& context) = 0;

private:
    UiColor tint_ = UiColor::White();
};

}  // namespace engine
