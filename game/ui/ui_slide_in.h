#pragma once
// A panel that slides into its place from one screen-length beyond an edge each time it is
// shown, covering the same share of the remaining way on every frame (frame-rate bound, and
// moving on while the game is paused).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

enum class SlideType : int32_t { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

class UI_SlideIn : public engine::Component {
public:
    SlideType slideType = SlideType::FromBottom;
    engine::Ref<engine::RectTransform> rectObject;
    engine::UiVec2 anchoredPosition{};  // the target
    engine::UiVec2 startingPosition{};  // where the panel is now
    float smooth = 0.0f;                // share of the way per frame, as a smooth step of 0..1

    UI_SlideIn();
    void OpenWindow();
    // Sends the panel out: a vertical panel eases up above the screen, a horizontal one back
    // out through its own edge. Showing it again brings it home.
    void CloseWindow();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;

private:
    engine::UiVec2 ScreenSize() const;
    engine::UiVec2 home_{};
};

}  // namespace game
