/*
 * Assembles the promotion objects from UI parts and hands them to the game components that run
 * them. Each builder creates its object, adds the component, builds the children and stores
 * references to them in the component's fields, so the component gets its parts from here. The
 * parts that appear later (backdrop, ad holder, close icon, countdown, banner button) are built up
 * front and left disabled or inactive. The anonymous helpers supply the shared decoration: discs,
 * the "AD" badge and the cross drawn in code.
 */
#include "scenes/crosspromo_views.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/crosspromo/cp_banner_ad.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/crosspromo/cp_manager.h"

namespace scenes {
namespace {

using engine::UiColor;
using engine::UiVec2;
using play_screen::Place;

// The picture: 16:9, as the promotion pictures are drawn, filling most of the screen.
constexpr UiVec2 kPictureSize{1600, 900};
constexpr float kFrameWidth = 8.0f;
constexpr float kCornerDisc = 128.0f;  // the countdown and close discs
constexpr UiColor kBackdrop{0.0f, 0.0f, 0.0f, 0.78f};
constexpr UiColor kDiscColour{0.05f, 0.07f, 0.1f, 0.85f};
constexpr UiColor kBadgeColour{1.0f, 0.78f, 0.18f, 1.0f};
constexpr UiColor kBadgeText{0.08f, 0.08f, 0.1f, 1.0f};

// A white X with soft edges on clear, for the close icon (made once).
std::shared_ptr<engine::Texture> CrossTexture() {
    // A function-local static: the first call draws the texture, later calls share it, and it is
    // held until the program ends.
    static const std::shared_ptr<engine::Texture> texture = [] {
        constexpr int kSize = 96;
        // White with zero alpha everywhere; the loop writes only alpha, so the soft edges fade
        // without picking up a dark colour.
        engine::ImageData image = engine::ImageData::Solid(kSize, kSize, 255, 255, 255, 0);
        const float texel = 2.0f / kSize, halfWidth = 0.11f, reach = 0.62f;
        for (int row = 0; row < kSize; ++row) {
            for (int column = 0; column < kSize; ++column) {
                // Samples at texel centres in a square from -1 to 1: column 0 gives x = -0.99,
                // column 95 gives 0.99.
                const float x = (static_cast<float>(column) + 0.5f) * texel - 1.0f;
                const float y = 1.0f - (static_cast<float>(row) + 0.5f) * texel;
                // Distance to each diagonal bar, and how far along it the point is.
                const float across1 = std::abs(x - y) / std::sqrt(2.0f), along1 = std::abs(x + y) / std::sqrt(2.0f);
                const float across2 = std::abs(x + y) / std::sqrt(2.0f), along2 = std::abs(x - y) / std::sqrt(2.0f);
                auto bar = [&](float across, float along) {
                    // Distance inside the nearer edge, in texels, plus a half. On the edge this is
                    // 0.5, half a texel inside 1, half a texel outside 0, so each edge blends over
                    // one texel.
                    return std::min((halfWidth - across) / texel + 0.5f, (reach - along) / texel + 0.5f);
                };
                // The larger value joins the two bars; adding them instead would brighten the soft
                // edges where they cross. The clamp is needed because points deep inside or far
                // outside a bar go well past 0..1.
                const float a = std::clamp(std::max(bar(across1, along1), bar(across2, along2)), 0.0f, 1.0f);
                image.rgba[(static_cast<size_t>(row) * kSize + static_cast<size_t>(column)) * 4u + 3u] = engine::ChannelByte(a);
            }
        }
        return engine::Texture::Create(std::move(image));
    }();
    return texture;
}

// A dark disc that is only a picture (taps go to the button under it).
engine::RectTransform& Disc(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& disc = play_screen::Plate(world, name, parent, {{0.5f, 0.5f}, {}, {kCornerDisc, kCornerDisc}},
                                                     kDiscColour, play_screen::DiscTexture());
    disc.Object().GetComponent<engine::Image>()->raycastTarget = false;
    return disc;
}

// The small "AD" badge promotions carry, in the top-left corner of `parent`.
void Badge(engine::World& world, engine::GameObject& parent, float height) {
    // Everything scales with the height: 56 gives a badge 84 wide, set in 8.4 from the corner. The
    // last pair puts the pivot at the badge's own top-left, so the inset is measured from that
    // corner.
    engine::RectTransform& badge = play_screen::Plate(
        world, "AdBadge", parent, {{0, 1}, {height * 0.15f, -height * 0.15f}, {height * 1.5f, height}, {0, 1}}, kBadgeColour);
    // The badge lies over a button, so it must let taps through or that corner of the picture
    // would not respond.
    badge.Object().GetComponent<engine::Image>()->raycastTarget = false;
    play_screen::Label(world, "AdBadgeText", badge.Object(), "AD", height * 0.72f, engine::TextAnchor::MiddleCenter,
                       kBadgeText)
        .bold = true;
}

}  // namespace

game::CPManager& BuildCrossPromoService(engine::World& world) {
    return world.CreateObject("CPManager").AddComponent<game::CPManager>();
}

game::CPInterstitialAd& BuildCrossPromoInterstitial(engine::World& world, engine::GameObject& canvas) {
    engine::RectTransform& root = engine::CreateUiObject(world, "CPInterstitialAd", canvas);
    root.StretchToParent();
    // The view stays a child of the menu's canvas, but its own canvas gives it a separate sort
    // order.
    root.Object().AddComponent<engine::Canvas>().sortOrder = kCrossPromoSortOrder;
    auto& backdrop = root.Object().AddComponent<engine::Image>();
    backdrop.color = kBackdrop;
    backdrop.SetEnabled(false);  // off until ShowAd: the menu under it takes its taps
    auto& view = root.Object().AddComponent<game::CPInterstitialAd>();
    view.BgImage = engine::RefTo(&backdrop);

    engine::RectTransform& holder = engine::CreateUiObject(world, "AdHolder", root.Object());
    holder.StretchToParent();
    // The root stays active with its component; the backdrop and this holder are switched
    // separately, so showing the ad needs both.
    holder.Object().SetActive(false);
    view.AdHolder = engine::RefTo(&holder.Object());

    // A border of 8 on each side makes the frame 1616×916; the picture is centred in it.
    const UiVec2 framed{kPictureSize.x + 2 * kFrameWidth, kPictureSize.y + 2 * kFrameWidth};
    engine::RectTransform& frame =
        play_screen::Plate(world, "AdFrame", holder.Object(), {{0.5f, 0.5f}, {}, framed}, {0.95f, 0.95f, 0.97f, 1.0f});
    engine::RectTransform& picture =
        play_screen::Plate(world, "AdImage", frame.Object(), {{0.5f, 0.5f}, {}, kPictureSize}, UiColor::White());
    view.AdImage = engine::RefTo(picture.Object().GetComponent<engine::Image>());

    // The button over the whole picture: clear, but it takes the taps.
    engine::RectTransform& pressArea = engine::CreateUiObject(world, "AdBtn", picture.Object());
    pressArea.StretchToParent();
    pressArea.Object().AddComponent<engine::Image>().color = {1, 1, 1, 0};
    view.AdBtn = engine::RefTo(&pressArea.Object().AddComponent<engine::Button>());
    Badge(world, pressArea.Object(), 56);

    // The corner discs overlap the picture's top-right corner, inside the screen.
    const Place corner{{1, 1}, {-kCornerDisc * 0.2f, -kCornerDisc * 0.2f}, {play_screen::kThumbSize, play_screen::kThumbSize}};
    // The tap area has the thumb size, independent of the disc drawn in it, whose images ignore
    // taps.
    engine::RectTransform& closeArea = play_screen::Rect(world, "AdCloseBtn", frame.Object(), corner);
    closeArea.Object().AddComponent<engine::Image>().color = {1, 1, 1, 0};
    view.AdCloseBtn = engine::RefTo(&closeArea.Object().AddComponent<engine::Button>());
    engine::RectTransform& closeIcon = Disc(world, "CloseIcon", closeArea.Object());
    play_screen::Plate(world, "CloseCross", closeIcon.Object(), {{0.5f, 0.5f}, {}, {kCornerDisc * 0.62f, kCornerDisc * 0.62f}},
                       UiColor::White(), CrossTexture())
        .Object()
        .GetComponent<engine::Image>()
        ->raycastTarget = false;
    // Only the icon is made inactive here, not the button object around it.
    closeIcon.Object().SetActive(false);
    view.CloseIcon = engine::RefTo(&closeIcon.Object());

    engine::RectTransform& countdown = Disc(world, "CountdownText", frame.Object());
    // Disc centres its plate in the parent, so the anchors are moved to the frame's top-right;
    // with the close button's offset, both share one spot.
    countdown.SetAnchors({1, 1}, {1, 1});
    countdown.anchoredPosition = corner.position;
    play_screen::Label(world, "CountdownNumber", countdown.Object(), "", 64).bold = true;
    countdown.Object().SetActive(false);
    // The reference is to the disc, not the label, so switching it takes the number along.
    view.CountdownText = engine::RefTo(&countdown.Object());
    return view;
}

game::CPBannerAd& BuildCrossPromoBanner(engine::World& world, engine::GameObject& parent, game::BannerAdType type,
                                        Place place) {
    // The type chooses the object's name and is passed to the component; the size comes from the
    // place alone.
    const bool icon = type == game::BannerAdType::Icon;
    engine::RectTransform& banner = play_screen::Rect(world, icon ? "CPBannerIcon" : "CPBannerRect", parent, place);
    auto& component = banner.Object().AddComponent<game::CPBannerAd>();
    component.bannerAdType = type;
    // The picture is the button's own image; the banner shows the button when it has arrived.
    engine::Button& button = play_screen::MakeButton(world, "AdBtn", banner.Object(), {}, UiColor::White(), "");
    // Replaces the empty place given above, so the picture fills whatever size the banner has.
    button.Object().GetComponent<engine::RectTransform>()->StretchToParent();
    // 16% of the banner's height, within 30 to 44: the 220 icon gets 35.2, the 260 rectangle 41.6.
    // Being the button's child, the badge hides and shows with it.
    Badge(world, button.Object(), std::clamp(place.size.y * 0.16f, 30.0f, 44.0f));
    component.MyAdBtn = engine::RefTo(&button);
    button.Object().SetActive(false);  // not even for the first frame
    return component;
}

}  // namespace scenes
