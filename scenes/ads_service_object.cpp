/*
 * Sets up the ad service in one call: an object with the ads component, its ad unit names, its
 * banner list and a notice panel as its child. BuildAdsService creates the object first, because
 * the panel needs it as a parent, then fills in the component and stores a reference to the
 * finished panel. The helpers build and return without showing anything; activating the panel is
 * left to whoever uses that reference.
 */
#include "scenes/ads_service_object.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_manager.h"

namespace scenes {
namespace {

// Above every game screen, below the SDK's own full-screen ads.
constexpr int kAdMayAppearSortOrder = 20000;

// A modal notice: its full-screen backdrop takes every tap, so nothing under it can be
// pressed twice while the interstitial may come up.
engine::GameObject& BuildAdMayAppearPanel(engine::World& world, engine::GameObject& service) {
    // Created inactive, so neither the notice nor its backdrop gets in the way of taps until the
    // panel is activated.
    auto& panel = world.CreateObject("AdMayAppearPanel", &service, false);
    panel.AddComponent<engine::RectTransform>().StretchToParent();
    panel.AddComponent<engine::Canvas>().sortOrder = kAdMayAppearSortOrder;
    auto& backdrop = engine::CreateUiObject(world, "Backdrop", panel);
    backdrop.StretchToParent();
    backdrop.Object().AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.55f};

    auto& card = engine::CreateUiObject(world, "Card", panel);
    // Unlike the backdrop the card is not stretched: it stays 760 by 220, and the message fills
    // it.
    card.sizeDelta = {760, 220};
    card.Object().AddComponent<engine::Image>().color = {0.07f, 0.1f, 0.16f, 0.94f};
    auto& labelRect = engine::CreateUiObject(world, "Message", card.Object());
    labelRect.StretchToParent();
    auto& label = labelRect.Object().AddComponent<engine::Text>();
    label.text = "An ad may appear";
    label.fontSize = 60;
    label.bold = true;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return panel;
}

game::Banner_Admob Placement(const char* unit, game::BannerSizes size, game::BannerPositions position) {
    game::Banner_Admob banner;
    banner.BannerAdId_Admob = unit;
    banner.BannerSize = size;
    banner.Banner_Position = position;
    return banner;
}

}  // namespace

game::AdsManager& BuildAdsService(engine::World& world) {
    auto& object = world.CreateObject("AdsManager");
    auto& ads = object.AddComponent<game::AdsManager>();
    ads.Macr = game::MaximumAdContentRatting::MA;
    ads.InterstitialAdId_Admob = "busline/interstitial";
    ads.RewardedAdId_Admob = "busline/rewarded";
    ads.RewardedInterstitialAdId_Admob = "busline/rewarded-interstitial";
    // Code that picks a banner by index depends on this order: 0 is the small one at the top, 1
    // the big one at the bottom left.
    ads.bannerAd_Admob = {
        Placement("busline/banner", game::BannerSizes::Standard_320x50, game::BannerPositions::TopCentre),
        Placement("busline/big-banner", game::BannerSizes::MediumRectangle_300x250, game::BannerPositions::BottomLeft),
    };
    ads.AdMayAppearPanel = engine::RefTo(&BuildAdMayAppearPanel(world, object));
    return ads;
}

}  // namespace scenes
