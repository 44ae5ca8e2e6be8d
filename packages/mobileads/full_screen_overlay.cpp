/*
 * Builds the picture of a full-screen ad as one tree under its own canvas: background, then card
 * with labels, then close button. The constructor does all the building; afterwards only the
 * countdown text changes, and HitTest compares points with the two rectangles it kept. Parts are
 * held as Refs and tested before use, since the world may destroy the objects first.
 */
#include "packages/mobileads/full_screen_overlay.h"

#include "engine/ui/ui_factory.h"
#include "packages/mobileads/overlay_widgets.h"

namespace mobileads {
namespace {

constexpr engine::UiColor kBackground{0.02f, 0.02f, 0.05f, 0.92f};
constexpr engine::UiColor kCard{0.96f, 0.96f, 0.94f, 1.0f};
constexpr engine::UiColor kInk{0.08f, 0.08f, 0.1f, 1.0f};
constexpr engine::UiColor kFaintInk{0.35f, 0.35f, 0.4f, 1.0f};
constexpr engine::UiColor kCloseFace{0.16f, 0.16f, 0.18f, 0.95f};

}  // namespace

const char* AdFormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
        case AdFormat::Banner: return "Banner";
    }
    // Reached only by a value outside the four cases above.
    return "Ad";
}

// Both the countdown wording here and the presenter's decision to pay a reward rest on this test,
// so the two stay in step.
bool IsRewardedFormat(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

FullScreenOverlay::FullScreenOverlay(engine::World& world, AdFormat format, const std::string& adUnitId)
    : format_(format) {
    engine::Canvas& canvas = CreateAdCanvas(world, "MobileAds Full-Screen Ad", kFullScreenSortOrder);
    root_ = engine::RefTo(&canvas.Object());

    engine::RectTransform& background = engine::CreateUiObject(world, "Ad Background", canvas.Object());
    background.StretchToParent();
    background.Object().AddComponent<engine::Image>().color = kBackground;

    engine::Image& card = AddBox(background.Object(), "Ad Card", {0.5f, 0.5f}, {0, 0}, {960, 600}, kCard);
    card_ = engine::RefTo(card.Object().GetComponent<engine::RectTransform>());
    AddLabel(card.Object(), "Ad Title", "Test Ad", 72, 190, 100, kInk, true);
    AddLabel(card.Object(), "Ad Format", AdFormatTitle(format), 48, 90, 70, kInk);
    AddLabel(card.Object(), "Ad Unit", adUnitId, 28, 10, 50, kFaintInk);
    // Starts empty; the presenter fills in the seconds right after construction.
    countdown_ = engine::RefTo(&AddLabel(card.Object(), "Ad Countdown", "", 40, -150, 60, kInk));

    engine::Image& close = AddBox(background.Object(), "Ad Close", {1.0f, 1.0f}, {-32, -32}, {96, 96}, kCloseFace);
    close_ = engine::RefTo(close.Object().GetComponent<engine::RectTransform>());
    AddLabel(close.Object(), "Ad Close Label", "X", 56, 0, 96, engine::UiColor::White(), true);
}

FullScreenOverlay::~FullScreenOverlay() {
    // Everything was created under the canvas object, so destroying that one object takes the
    // card, labels and button along.
    if (engine::GameObject* root = root_.Get()) root->Destroy();
}

void FullScreenOverlay::SetSecondsLeft(int seconds) {
    if (engine::Text* text = countdown_.Get())
        text->text = std::string(IsRewardedFormat(format_) ? "Reward in " : "Closes in ") + std::to_string(seconds) + " s";
}

FullScreenOverlay::Part FullScreenOverlay::HitTest(engine::UiVec2 pointPx) const {
    // The close button is tested first, so it wins wherever a small window makes it overlap the
    // card.
    if (const engine::RectTransform* close = close_.Get(); close && close->ContainsScreenPoint(pointPx)) return Part::Close;
    if (const engine::RectTransform* card = card_.Get(); card && card->ContainsScreenPoint(pointPx)) return Part::Body;
    return Part::None;
}

}  // namespace mobileads
