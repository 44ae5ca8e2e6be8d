/*
 * Maps a pointer position to a value, and the value to the anchors of the fill and handle. Presses
 * and drags pass through SetValueFromScreenPoint, SetNormalizedValue and SetValue to Apply, the
 * only place that stores value_; range and rounding changes re-enter it with the current value.
 * UpdateVisuals goes the other way, from NormalizedValue to anchors.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue) || std::isnan(maxValue)) return;
    min_ = minValue;
    max_ = maxValue;
    Apply(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    Apply(value_, true);
}

void Slider::SetValue(float value) { Apply(value, true); }

void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A reversed one works: in 10..0 the value 2 gives (2 -
    // 10) / (0 - 10) = 0.8.
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) return;
    SetValue(min_ + (max_ - min_) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetValueFromScreenPoint(UiVec2 pointPx) {
    const RectTransform* area = DragArea();
    if (!area) return;
    const UiRect rect = area->LocalRect();
    const UiVec2 local = area->ScreenToLocal(pointPx);
    const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const float extent = horizontal ? rect.width : rect.height;
    if (extent == 0.0f) return;
    // Measured from the left or bottom edge. With rect.x = -100, width 200 and local.x = 50 this
    // is 0.75, which RightToLeft flips to 0.25. Points beyond the ends are clamped in
    // SetNormalizedValue.
    float along = horizontal ? (local.x - rect.x) / extent : (local.y - rect.y) / extent;
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) along = 1.0f - along;
    SetNormalizedValue(along);
}

void Slider::AddChange(std::function<void(float)> action) { changes_.push_back(std::move(action)); }

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    fill_ = RefTo(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_ = RefTo(handle);
    UpdateVisuals();
}

void Slider::OnEnabled() {
    Selectable::OnEnabled();
    UpdateVisuals();
}

void Slider::OnPointerDown(const UiPointerEvent& event) { SetValueFromScreenPoint(event.positionPx); }

void Slider::OnPointerDrag(const UiPointerEvent& event) { SetValueFromScreenPoint(event.positionPx); }

float Slider::Constrain(float value) const {
    // std::clamp needs ordered bounds, so a reversed range is sorted here while min_ and max_ keep
    // their order.
    const float low = std::min(min_, max_), high = std::max(min_, max_);
    if (wholeNumbers_) {
        // Bounds are rounded inward so the result is whole and still in range: in 0.5..3.5, 3.5
        // rounds to 4 and is clamped to 3. A range such as 0.2..0.8 holds no whole number (1 > 0)
        // and falls through to the plain clamp.
        const float wholeLow = std::ceil(low), wholeHigh = std::floor(high);
        if (wholeLow <= wholeHigh) return std::clamp(std::round(value), wholeLow, wholeHigh);
    }
    return std::clamp(value, low, high);
}

void Slider::Apply(float value, bool notify) {
    if (std::isnan(value)) return;
    const float next = Constrain(value);
    const bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (!changed || !notify) return;
    // Iterates over a copy, so a handler may call AddChange; the new one first runs at the next
    // change. If a handler sets the value again, the nested Apply notifies first and the handlers
    // left here receive the newest value_.
    const std::vector<std::function<void(float)>> actions = changes_;
    for (const auto& action : actions)
        if (action) action(value_);
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const float at = reversed ? 1.0f - n : n;
    auto along = [&](float low, float high, UiVec2& outMin, UiVec2& outMax) {
        outMin = horizontal ? UiVec2{low, 0.0f} : UiVec2{0.0f, low};
        outMax = horizontal ? UiVec2{high, 1.0f} : UiVec2{1.0f, high};
    };
    if (RectTransform* fill = fill_.Get()) {
        // At n = 0.3 a reversed bar has at = 0.7 and fills 0.7..1; otherwise the fill is 0..0.3.
        if (reversed) along(at, 1.0f, fill->anchorMin, fill->anchorMax);
        else along(0.0f, at, fill->anchorMin, fill->anchorMax);
    }
    if (RectTransform* handle = handle_.Get()) along(at, at, handle->anchorMin, handle->anchorMax);
}

// Parents are measured because UpdateVisuals moves the handle and fill themselves, which would
// shift the scale during a drag.
const RectTransform* Slider::DragArea() const {
    if (const RectTransform* handle = handle_.Get(); handle && handle->ParentRect()) return handle->ParentRect();
    if (const RectTransform* fill = fill_.Get(); fill && fill->ParentRect()) return fill->ParentRect();
    return Object().GetComponent<RectTransform>();
}

}  // namespace engine
