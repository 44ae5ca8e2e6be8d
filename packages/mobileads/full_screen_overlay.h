#pragma once
// A full-screen ad as drawn over the game: a dark background that takes every pointer, a card
// with "Test Ad", the format, the ad unit and a countdown, and a close button in the corner.
// It only draws; the SDK reads the pointers itself (the scenes, and so the game's UI input, are
// suspended meanwhile) and asks HitTest what they landed on.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/mobileads/ad_types.h"

namespace mobileads {

class FullScreenOverlay {
public:
    enum class Part { None, Body, Close };

    // Builds its objects on a canvas of its own, shown at once.
    FullScreenOverlay(engine::World& world, AdFormat format, const std::string& adUnitId);
    // Removes its objects (those the world still has).
    ~FullScreenOverlay();
    FullScreenOverlay(const FullScreenOverlay&) = delete;
    FullScreenOverlay& operator=(const FullScreenOverlay&) = delete;

    // Shows the whole seconds left: "Reward in 4 s" for rewarded formats, "Closes in 4 s" else.
    void SetSecondsLeft(int seconds);
    // What a window-pixel point (y down) lands on: the close button, the ad's card, or neither.
    Part HitTest(engine::UiVec2 pointPx) const;

private:
    AdFormat format_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::RectTransform> card_;
    engine::Ref<engine::RectTransform> close_;
    engine::Ref<engine::Text> countdown_;
};

// The title a format is shown with: "Interstitial", "Rewarded", "Rewarded interstitial", "Banner".
const char* AdFormatTitle(AdFormat format);
// True for the formats that pay a reward when watched to the end.
bool IsRewardedFormat(AdFormat format);

}  // namespace mobileads
