#pragma once
// A widget pointers can press (buttons, sliders). It is hit through the graphics of its object
// and of the objects below it (a button's label presses the button); with no graphic on its own
// object its rect is hit directly. While held, disabled or not interactable it tints its target
// graphic. Each press is matched by exactly one release, also when the press is cancelled or the
// widget is hidden or disabled while held.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_color.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

// A pointer as a widget sees it.
struct UiPointerEvent {
    int64_t pointerId = 0;  // InputState's pointer id
    UiVec2 positionPx;      // window pixels, y down
};

class Selectable : public Component {
public:
    UiColor normalTint = UiColor::White();                // multiplier while idle
    UiColor pressedTint{0.78f, 0.78f, 0.78f, 1.0f};       // multiplier while held
    UiColor disabledTint{0.78f, 0.78f, 0.78f, 0.5f};      // multiplier while not interactable

    // A widget that is not interactable still blocks taps but takes no presses.
    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // True while at least one pointer holds it.
    bool IsPressed() const { return !presses_.empty(); }

    // The graphic it tints: the one set here, else the first graphic on its own object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    // Applies the tint of its state to its target graphic (the canvas does this every frame).
    void RefreshTint();

    // Pointer routing (UiInput, Tap). A press starts only while shown, enabled and interactable;
    // returns whether it started. Moves and ends of pointers it does not hold are ignored.
    bool BeginPress(const UiPointerEvent& event);
    void MovePress(const UiPointerEvent& event);
    void EndPress(const UiPointerEvent& event, bool releasedOverThis);

protected:
    // A pointer pressed it / moved while holding it / let go of it (over it or not).
    virtual void OnPointerDown(const UiPointerEvent&) {}
    virtual void OnPointerDrag(const UiPointerEvent&) {}
    virtual void OnPointerUp(const UiPointerEvent&, bool /*releasedOverThis*/) {}

    // Subclasses that override these call them too: they keep the tint and the press pairing.
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::vector<UiPointerEvent> presses_;  // the pointers holding it, with where they were last
    Ref<Graphic> target_;
    bool interactable_ = true;
};

}  // namespace engine
