/*
 * Builds a banner from UI objects on its own canvas and fits it to the canvas size. The
 * constructor creates the objects hidden and runs the first Layout; later Layout calls recompute
 * the placement through PlaceBanner only when the canvas size has changed. The objects belong to
 * the world and are held through refs, which are checked before use because the world may destroy
 * them first.
 */
#include "packages/mobileads/banner_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "packages/mobileads/overlay_widgets.h"

namespace mobileads {
namespace {

constexpr engine::UiColor kBannerFace{0.12f, 0.14f, 0.2f, 1.0f};
constexpr engine::UiColor kBannerInk{0.92f, 0.92f, 0.95f, 1.0f};
// Anchored adaptive banners: a share of the screen height, within the usual banner heights.
constexpr float kAdaptiveHeightShare = 0.15f;
constexpr float kAdaptiveMinHeightDp = 50.0f;
constexpr float kAdaptiveMaxHeightDp = 90.0f;

// Anchors count from the bottom left, so y = 1 is the top edge. A value outside the enum falls
// back to the bottom centre.
engine::UiVec2 AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1.0f};
        case AdPosition::Bottom: return {0.5f, 0.0f};
        case AdPosition::TopLeft: return {0.0f, 1.0f};
        case AdPosition::TopRight: return {1.0f, 1.0f};
        case AdPosition::BottomLeft: return {0.0f, 0.0f};
        case AdPosition::BottomRight: return {1.0f, 0.0f};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.0f};
}

std::string SizeText(engine::UiVec2 sizeDp) {
    return std::to_string(std::lround(sizeDp.x)) + "x" + std::to_string(std::lround(sizeDp.y));
}

}  // namespace

BannerPlacement PlaceBanner(AdSize size, AdPosition position, engine::UiVec2 canvasSize) {
    const engine::UiVec2 canvasDp = canvasSize * (1.0f / kCanvasUnitsPerDp);
    engine::UiVec2 dp{static_cast<float>(size.width), static_cast<float>(size.height)};
    // Zero or any negative width counts as full width, not just the FullWidth constant.
    if (size.width <= 0) dp.x = canvasDp.x;  // AdSize::FullWidth
    // A canvas 540 dp high gives 81 dp; 300 dp gives 45, raised to 50; 700 dp gives 105, cut to
    // 90. The height passed in is ignored for adaptive banners.
    if (size.adaptive)
        dp.y = std::clamp(std::round(canvasDp.y * kAdaptiveHeightShare), kAdaptiveMinHeightDp, kAdaptiveMaxHeightDp);
    // A fixed banner wider than the canvas is narrowed to it; its height is left as it is.
    dp.x = std::min(dp.x, canvasDp.x);
    return {AnchorOf(position), dp, dp * kCanvasUnitsPerDp};
}

BannerOverlay::BannerOverlay(engine::World& world, AdSize size, AdPosition position)
    : size_(size), position_(position) {
    engine::Canvas& canvas = CreateAdCanvas(world, "MobileAds Banner", kBannerSortOrder);
    root_ = engine::RefTo(&canvas.Object());
    canvas.Object().SetActive(false);
    // The anchor and size given here are provisional: Layout replaces them at the end of the
    // constructor.
    engine::Image& face = AddBox(canvas.Object(), "Ad Banner", {0.5f, 0.0f}, {0, 0}, {640, 100}, kBannerFace);
    rect_ = engine::RefTo(face.Object().GetComponent<engine::RectTransform>());
    // The game's UI input presses it like any button: it hides what is under it, and a tap logs.
    face.Object().AddComponent<engine::Button>().AddClick("OnBannerClick", "", [] { engine::Log("ads: banner clicked"); });
    label_ = engine::RefTo(&AddLabel(face.Object(), "Ad Banner Label", "", 32, 0, 100, kBannerInk, true));
    Layout();
}

BannerOverlay::~BannerOverlay() {
    // The ref is empty if the world has already removed the canvas, and then nothing is left to
    // destroy.
    if (engine::GameObject* root = root_.Get()) root->Destroy();
}

void BannerOverlay::SetShown(bool shown) {
    engine::GameObject* root = root_.Get();
    // SetActive is called only on a real change, so this can be called repeatedly with the same
    // value.
    if (root && root->ActiveSelf() != shown) root->SetActive(shown);
}

void BannerOverlay::Layout() {
    engine::GameObject* root = root_.Get();
    engine::RectTransform* rect = rect_.Get();
    if (!root || !rect) return;
    const engine::Canvas* canvas = root->GetComponent<engine::Canvas>();
    const engine::UiVec2 canvasSize = canvas ? canvas->Metrics().size : engine::UiVec2{1920, 1080};
    // laidOutFor_ starts at -1, -1, which matches no real canvas size, so the first call gets past
    // this check.
    if (canvasSize.x == laidOutFor_.x && canvasSize.y == laidOutFor_.y) return;
    laidOutFor_ = canvasSize;
    const BannerPlacement place = PlaceBanner(size_, position_, canvasSize);
    // With both anchors on one point the rect doesn't stretch, and sizeDelta is its full size.
    // Using the same point as pivot keeps it inside the canvas: for TopRight, its top right corner
    // sits on the canvas's top right corner.
    rect->SetAnchors(place.anchor, place.anchor);
    rect->pivot = place.anchor;
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = place.sizeUnits;
    if (engine::Text* label = label_.Get()) {
        label->text = "Test Ad " + SizeText(place.sizeDp);
        // The text shrinks with low banners: 100 units would give 45 and is capped at 32, while 50
        // units give 22.5.
        label->fontSize = std::min(32.0f, place.sizeUnits.y * 0.45f);
        label->Object().GetComponent<engine::RectTransform>()->sizeDelta.y = place.sizeUnits.y;
    }
}

}  // namespace mobileads
