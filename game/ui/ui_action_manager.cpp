/*
 * Plays one effect on its widget, picked by actionType, when the component is enabled; disabling
 * it stops the blinking and kills the widget's tweens. Effects are either tweens or methods called
 * later by name. Shaking and punching the position go through AnchoredPosition, so a widget with a
 * RectTransform moves by its anchored position. SetDefaultColor prepares the next ScaleOne by
 * shrinking the widget to nothing and turning the faded images white.
 */
#include "game/ui/ui_action_manager.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "packages/tween/tween_ops.h"

namespace game {

namespace {

// The widget's place in its layout, as the tweens move it: its anchored position.
struct AnchoredPosition {
    // The tween callbacks copy this struct and with it only a reference, which does not keep the
    // widget alive; Alive is passed beside them for that reason.
    engine::GameObject& widget;
    engine::RectTransform* Rect() const { return widget.GetComponent<engine::RectTransform>(); }
    engine::Vec3 Get() const {
        auto* rect = Rect();
        return rect ? engine::Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0} : widget.LocalPosition();
    }
    void Set(engine::Vec3 v) const {
        if (auto* rect = Rect())
            rect->anchoredPosition = {v.x, v.y};
        else
            widget.SetLocalPosition(v);
    }
};

std::function<bool()> Alive(engine::GameObject& o) {
    engine::Ref<engine::GameObject> ref = engine::RefTo(&o);
    return [ref] { return static_cast<bool>(ref); };
}

}  // namespace

// Invoke and InvokeRepeating find methods by these names, so each string has to match the one used
// in the calls below.
UIActionManager::UIActionManager() {
    Expose("BlinkEye", &UIActionManager::BlinkEye);
    Expose("PunchLogo", &UIActionManager::PunchLogo);
    Expose("FadeImages", &UIActionManager::FadeImages);
    Expose("ResetScale", &UIActionManager::ResetScale);
}

void UIActionManager::OnEnabled() {
    switch (actionType) {
        case ActionType::DONOTHING: break;
        case ActionType::SHAKESCALE: ShakeScale(); break;
        case ActionType::SHAKEPOSITION: ShakePosition(); break;
        case ActionType::PUNCH: Punch(); break;
        // Each call flips the image, so a full blink takes two periods: 0.4 s here and 1 s for the
        // slow one.
        case ActionType::BLINKEYEFAST: InvokeRepeating("BlinkEye", 0.2f, 0.2f); break;
        case ActionType::BLINKEYESLOW: InvokeRepeating("BlinkEye", 0.5f, 0.5f); break;
        case ActionType::PUNCHLOGO:
            if (auto* image = Object().GetComponent<engine::Image>()) image->SetEnabled(false);
            Invoke("PunchLogo", 1.0f);
            break;
        case ActionType::SCALEONE:
            // The growth takes 0.5 s and the fade starts at 2 s, so the widget stands at full size
            // for 1.5 s before its images fade over 1 s.
            ScaleOne();
            Invoke("FadeImages", 2.0f);
            break;
    }
}

void UIActionManager::OnDisabled() {
    if (actionType == ActionType::BLINKEYEFAST || actionType == ActionType::BLINKEYESLOW) CancelInvoke("BlinkEye");
    if (actionType == ActionType::SCALEONE) SetDefaultColor();
    KillTweens();
}

// ShakePosition and Punch name this object as their tween target, so this one call reaches them;
// their loop count of -1 would otherwise keep them running.
void UIActionManager::KillTweens() { tween::DOKill(Object()); }

void UIActionManager::ShakeScale() {
    tween::DOShakeScale(Object(), Duration, Strength, Vibrato, Randomness, /*fadeOut=*/true).SetLoops(-1).SetUpdate(true);
}

void UIActionManager::ShakePosition() {
    AnchoredPosition position{Object()};
    tween::DOShakeValue(GetWorld(), &Object(), Alive(Object()), [position] { return position.Get(); },
                        [position](engine::Vec3 v) { position.Set(v); }, Duration, Strength, Vibrato, Randomness,
                        /*snapping=*/false, /*fadeOut=*/true, {1, 1, 0})
        .SetLoops(-1)
        .SetUpdate(true);
}

void UIActionManager::Punch() {
    AnchoredPosition position{Object()};
    tween::DOPunchValue(GetWorld(), &Object(), Alive(Object()), [position] { return position.Get(); },
                        [position](engine::Vec3 v) { position.Set(v); }, {10, 0, 0}, PDuration, PVibrato, PElasticity,
                        /*snapping=*/false)
        .SetLoops(-1)
        .SetUpdate(true);
}

void UIActionManager::ScaleOne() { tween::DOScale(Object(), engine::Vec3{1, 1, 1}, 0.5f); }

void UIActionManager::BlinkEye() {
    if (auto* image = Object().GetComponent<engine::Image>()) image->SetEnabled(!image->IsEnabled());
}

void UIActionManager::PunchLogo() {
    if (auto* image = Object().GetComponent<engine::Image>()) image->SetEnabled(true);
    tween::DOPunchScale(Object(), {20, 20, 20}, 0.2f, 1, 1.0f);
}

void UIActionManager::FadeImages() {
    for (auto& ref : ImagesToFade) {
        engine::Image* image = ref.Get();
        if (!image) continue;
        // The callbacks hold a Ref copy rather than the raw pointer, so the tween can test whether
        // the image still exists.
        engine::Ref<engine::Image> alive = ref;
        tween::DOFloat(GetWorld(), image, [alive] { return static_cast<bool>(alive); },
                       [alive] { return alive->color.a; }, [alive](float a) { alive->color.a = a; }, 0.0f, 1.0f);
    }
}

void UIActionManager::SetDefaultColor() {
    Object().SetLocalScale({0, 0, 0});
    for (auto& ref : ImagesToFade)
        if (auto* image = ref.Get()) image->color = engine::UiColor::White();
}

void UIActionManager::DoScale() {
    if (engine::GameObject* parent = Object().Parent()) tween::DOScale(*parent, 1.01f, 0.1f);
    // The parent reaches 1.01 after 0.1 s and is set back at 0.2 s. ResetScale writes 1 rather
    // than the earlier scale, so this suits only a parent whose resting scale is 1.
    Invoke("ResetScale", 0.2f);
}

void UIActionManager::ResetScale() {
    if (engine::GameObject* parent = Object().Parent()) parent->SetLocalScale({1, 1, 1});
}

}  // namespace game
