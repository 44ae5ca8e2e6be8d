/*
 * Tracks which pointers hold a widget and turns that, together with the enabled and interactable
 * states, into a tint on one graphic. Press events are matched by pointerId against presses_,
 * which is updated before the virtual handlers run, so a handler already sees the new state.
 * Disabling the widget sends what is still held through the same release handler.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    // Presses already held stay in presses_ and still get their moves and release; only new ones
    // are refused.
    interactable_ = interactable;
    RefreshTint();
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* chosen = target_.Get()) return chosen;
    return Object().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // RefreshTint reaches only the current target, so the outgoing graphic is reset here or it
    // would keep its last tint.
    if (Graphic* previous = TargetGraphic(); previous && previous != graphic) previous->SetTint(UiColor::White());
    target_ = RefTo(graphic);
    RefreshTint();
}

void Selectable::RefreshTint() {
    Graphic* target = TargetGraphic();
    if (!target) return;
    if (!IsActiveAndEnabled()) target->SetTint(UiColor::White());
    else if (!interactable_) target->SetTint(disabledTint);
    else target->SetTint(IsPressed() ? pressedTint : normalTint);
}

bool Selectable::BeginPress(const UiPointerEvent& event) {
    if (!IsActiveAndEnabled() || !interactable_) return false;
    auto held = std::find_if(presses_.begin(), presses_.end(),
                             [&](const UiPointerEvent& p) { return p.pointerId == event.pointerId; });
    // A repeated begin for a held pointer succeeds without a second OnPointerDown, so one release
    // still answers one press.
    if (held != presses_.end()) return true;
    presses_.push_back(event);
    RefreshTint();
    OnPointerDown(event);
    return true;
}

void Selectable::MovePress(const UiPointerEvent& event) {
    auto held = std::find_if(presses_.begin(), presses_.end(),
                             [&](const UiPointerEvent& p) { return p.pointerId == event.pointerId; });
    if (held == presses_.end()) return;
    held->positionPx = event.positionPx;
    OnPointerDrag(event);
}

void Selectable::EndPress(const UiPointerEvent& event, bool releasedOverThis) {
    auto held = std::find_if(presses_.begin(), presses_.end(),
                             [&](const UiPointerEvent& p) { return p.pointerId == event.pointerId; });
    if (held == presses_.end()) return;
    presses_.erase(held);
    RefreshTint();
    OnPointerUp(event, releasedOverThis);
}

void Selectable::OnEnabled() { RefreshTint(); }

void Selectable::OnDisabled() {
    // Emptied before any handler runs, so a later EndPress for the same pointer finds nothing and
    // cannot release it twice.
    const std::vector<UiPointerEvent> held = std::exchange(presses_, {});
    for (const UiPointerEvent& p : held) OnPointerUp(p, false);
    RefreshTint();
}

}  // namespace engine
