#pragma once
// The cross-promotion's scene objects: the promotion list's run service, the house interstitial
// view and the promotion banners. The menu scene calls the view builders; positions and sizes
// are in reference canvas units (1920×1080).
#include <string>

#include "engine/ui/ui_geometry.h"
#include "game/crosspromo/banner_ad_type.h"
#include "scenes/play_screen_parts.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class CPBannerAd;
class CPInterstitialAd;
class CPManager;
}  // namespace game

namespace scenes {

// Above the menus' panels, below the ad-may-appear notice and the SDK's own full-screen ads.
inline constexpr int kCrossPromoSortOrder = 10000;
// The banners' usual sizes: a square app icon and a 2:1 rectangle.
inline constexpr engine::UiVec2 kIconBannerSize{220, 220};
inline constexpr engine::UiVec2 kRectBannerSize{520, 260};

// The promotion list's manager on an object "CPManager" of its own; it survives scene loads and a
// second copy destroys itself (BuildRunServices calls this).
game::CPManager& BuildCrossPromoService(engine::World& world);

// The full-screen house interstitial under `canvas` (the menu's canvas object), drawn by a
// canvas of its own above the menu: a dim backdrop (BgImage) that takes every tap while it
// shows, and AdHolder with the picture (AdImage) under its button (AdBtn, bound to OnAdClick),
// the countdown in a disc at the picture's top-right corner and, after it, the close button
// (AdCloseBtn with its CloseIcon, bound to OnAdClose). Hidden until ShowAd.
game::CPInterstitialAd& BuildCrossPromoInterstitial(engine::World& world, engine::GameObject& canvas);

// A promotion banner under `parent` at `place` (size: kIconBannerSize or kRectBannerSize, or any
// of the same shape): an object "CPBannerIcon" or "CPBannerRect" holding the button "AdBtn"
// with the picture and a small "AD" badge. The button stays hidden until its picture arrives.
game::CPBannerAd& BuildCrossPromoBanner(engine::World& world, engine::GameObject& parent, game::BannerAdType type,
                                        play_screen::Place place);

}  // namespace scenes
