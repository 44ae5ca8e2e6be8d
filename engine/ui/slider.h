#pragma once
// A value picked by dragging along a bar (volume, steering sensitivity). The value stays within
// min..max, rounded to whole numbers when asked; change handlers run only when it really
// changes. A fill rect and a handle rect, when given, are moved by the value through their
// anchors: the fill spans from the start of the bar to the value, the handle sits at the value.
// Pressing or dragging sets the value from where the pointer is along the handle's parent rect
// (else the fill's parent rect, else the slider's own rect).
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// Which way the value grows along the bar.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // The range (either order); the value is clamped into it again, with a change notice.
    void SetRange(float minValue, float maxValue);
    // Rounds the value from now on; the value is snapped again, with a change notice.
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return value_; }
    // Clamps and snaps, moves the fill and handle, then runs the change handlers if the value
    // changed. NaN is ignored.
    void SetValue(float value);
    // The same without running the change handlers.
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    // Sets the value from a window-pixel point along the drag area (see above).
    void SetValueFromScreenPoint(UiVec2 pointPx);

    // Called with the new value after each real change.
    void AddChange(std::function<void(float)> action);

    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection direction);
    RectTransform* FillRect() const { return fill_.Get(); }
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

protected:
    void OnEnabled() override;
    void OnPointerDown(const UiPointerEvent& event) override;
    void OnPointerDrag(const UiPointerEvent& event) override;

private:
    float Constrain(float value) const;
    void Apply(float value, bool notify);
    void UpdateVisuals();
    const RectTransform* DragArea() const;

    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_, handle_;
    std::vector<std::function<void(float)>> changes_;
};

}  // namespace engine
