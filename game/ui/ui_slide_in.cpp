/*
 * Slides a panel by easing startingPosition, where the panel is, toward anchoredPosition, where it
 * is heading. OpenWindow puts the panel off screen and aims it at home_, CloseWindow only moves
 * the target, and OnUpdate does the actual travelling by writing the eased position to the rect
 * each frame. OnCreated has to run first, since it finds the rect and records the home position
 * that the others work from.
 */
#include "game/ui/ui_slide_in.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"

namespace game {

UI_SlideIn::UI_SlideIn() {
    Expose("OpenWindow", &UI_SlideIn::OpenWindow);
    Expose("CloseWindow", &UI_SlideIn::CloseWindow);
}

void UI_SlideIn::OnCreated() {
    rectObject = engine::RefTo(Object().GetComponent<engine::RectTransform>());
    if (auto* rect = rectObject.Get()) startingPosition = anchoredPosition = home_ = rect->anchoredPosition;
}

void UI_SlideIn::OnEnabled() { OpenWindow(); }

engine::UiVec2 UI_SlideIn::ScreenSize() const {
    if (const auto* screen = GetWorld().Service<engine::Screen>())
        return {static_cast<float>(screen->widthPx), static_cast<float>(screen->heightPx)};
    return {1920.0f, 1080.0f};
}

void UI_SlideIn::OpenWindow() {
    anchoredPosition = home_;  // a closed panel comes home when it is shown again
    const engine::UiVec2 screen = ScreenSize();
    switch (slideType) {
        // Only the axis of travel is shifted, matching OnUpdate, which eases that same axis and
        // leaves the other as it is.
        case SlideType::FromBottom: startingPosition.y -= screen.y; break;
        case SlideType::FromTop: startingPosition.y += screen.y; break;
        case SlideType::FromLeft: startingPosition.x -= screen.x; break;
        case SlideType::FromRight: startingPosition.x += screen.x; break;
    }
    if (auto* rect = rectObject.Get()) rect->anchoredPosition = startingPosition;
}

void UI_SlideIn::CloseWindow() {
    const engine::UiVec2 screen = ScreenSize();
    // Set for horizontal panels too, but without effect there, as OnUpdate moves those along x
    // only.
    anchoredPosition.y = 1.25f * screen.y;
    if (slideType == SlideType::FromLeft) anchoredPosition.x = home_.x - 1.25f * screen.x;
    if (slideType == SlideType::FromRight) anchoredPosition.x = home_.x + 1.25f * screen.x;
}

void UI_SlideIn::OnUpdate() {
    const float k = std::clamp(smooth, 0.0f, 1.0f);
    // Smooth-step curve: smooth = 0.2 gives 0.12 - 0.016 = 0.104, so about a tenth of the
    // remaining way is covered per frame. The clamp above keeps s within 0..1, so a step can't
    // overshoot the target.
    const float s = 3.0f * k * k - 2.0f * k * k * k;
    auto step = [s](float c, float t) { return c * (1.0f - s) + t * s; };
    switch (slideType) {
        case SlideType::FromBottom:
        case SlideType::FromTop: startingPosition.y = step(startingPosition.y, anchoredPosition.y); break;
        case SlideType::FromLeft:
        case SlideType::FromRight: startingPosition.x = step(startingPosition.x, anchoredPosition.x); break;
    }
    if (auto* rect = rectObject.Get()) rect->anchoredPosition = startingPosition;
}

}  // namespace game
