// The garage panel: back, title and the bus's name, the arrows beside the stand, the three stat
// bars, and either the play button (an owned bus) or the price with buy and try (a locked one).
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_stage.h"
#include "game/ui/ui_action_manager.h"
#include "game/ui/ui_slide_in.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using namespace scenes::play_screen;
using engine::UiColor;

constexpr UiColor kBarBack{0.16f, 0.19f, 0.24f, 1.0f};
constexpr UiColor kSpeedColour{1.0f, 0.78f, 0.18f, 1.0f};
constexpr UiColor kBrakeColour{0.92f, 0.36f, 0.28f, 1.0f};
constexpr UiColor kGripColour{0.30f, 0.78f, 0.45f, 1.0f};

// Makes the button and binds its click to `handler` on `menu` in one step. The object's name and
// the handler are separate parameters because they can differ, as they do for the play button; a
// rename of one must not be carried over to the other blindly.
engine::Button& MenuButton(engine::World& world, engine::GameObject& parent, game::MainMenu& menu, const std::string& name,
                           const std::string& handler, Place place, UiColor colour, const std::string& caption, float fontSize,
                           const std::string& argument = "", std::shared_ptr<engine::Texture> texture = nullptr) {
    engine::Button& button = MakeButton(world, name, parent, place, colour, caption, fontSize, std::move(texture));
    Bind(button, menu, handler, argument);
    return button;
}

// Callers pass the side their card sits on, so the stats come in from the left and the buy box
// from the right.
void SlideIn(engine::GameObject& widget, game::SlideType from, float smooth) {
    auto& slide = widget.AddComponent<game::UI_SlideIn>();
    slide.slideType = from;
    slide.smooth = smooth;
}

// A row of the stats card: its name and a bar filled from the left; returns the fill.
engine::Image& StatRow(engine::World& world, engine::GameObject& card, const std::string& field, const char* caption,
                       float top, UiColor colour) {
    // `top` counts downwards from the card's upper edge, while offsets here grow upwards, hence
    // the minus sign. The name and the bar are both placed by their top left corners.
    engine::RectTransform& name = Rect(world, field + "Name", card, {{0, 1}, {34, -top}, {190, 64}, {0, 1}});
    Label(world, field + "NameText", name.Object(), caption, 40, engine::TextAnchor::MiddleLeft).bold = true;
    // The extra 14 centres the 36-high bar on the 64-high name: (64 - 36) / 2 = 14.
    engine::RectTransform& back = Plate(world, field + "Back", card, {{0, 1}, {230, -top - 14}, {360, 36}, {0, 1}}, kBarBack);
    back.Object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform& fillRect = engine::CreateUiObject(world, field, back.Object());
    // The fill covers the whole back at any value; the fill amount decides how much of it is
    // drawn. Resizing the rectangle instead would break the link between an amount of 1 and a full
    // bar.
    fillRect.StretchToParent();
    auto& fill = fillRect.Object().AddComponent<engine::Image>();
    fill.color = colour;
    fill.type = engine::Image::Type::Filled;
    fill.SetFillMethod(engine::ImageFillMethod::Horizontal);
    fill.SetFillOrigin(0);
    // The bar starts empty, and stays so until an amount is set through the reference BuildStats
    // stores in the menu.
    fill.SetFillAmount(0.0f);
    fill.raycastTarget = false;
    return fill;
}

void BuildStats(engine::World& world, engine::GameObject& garage, game::MainMenu& menu) {
    engine::RectTransform& card = Plate(world, "BusStats", garage, {{0, 0}, {60, 50}, {630, 300}, {0, 0}}, kCardColour);
    SlideIn(card.Object(), game::SlideType::FromLeft, 0.16f);
    engine::RectTransform& title = Rect(world, "BusStatsTitle", card.Object(), {{0, 1}, {34, -18}, {560, 56}, {0, 1}});
    Label(world, "BusStatsTitleText", title.Object(), "PERFORMANCE", 36, engine::TextAnchor::MiddleLeft, kAccent).bold = true;
    // Rows are 70 apart, and the last one's name ends at 230 + 64 = 294, just inside the 300-high
    // card. A fourth row needs a taller card.
    menu.BusSpeedFillBar = engine::RefTo(&StatRow(world, card.Object(), "BusSpeedFillBar", "SPEED", 90, kSpeedColour));
    menu.BusBrakeFillBar = engine::RefTo(&StatRow(world, card.Object(), "BusBrakeFillBar", "BRAKE", 160, kBrakeColour));
    menu.BusGripFillBar = engine::RefTo(&StatRow(world, card.Object(), "BusGripFillBar", "GRIP", 230, kGripColour));
}

// Fills the same bottom right corner as the play button, so the two must not be shown together.
// Both are left active under the hidden panel, and the menu holds a reference to each for
// switching between them.
void BuildBuyBox(engine::World& world, engine::GameObject& garage, game::MainMenu& menu) {
    engine::RectTransform& box = Plate(world, "BuyPopupOnTruckSelection", garage, {{1, 0}, {-60, 50}, {720, 300}, {1, 0}}, kCardColour);
    engine::GameObject& buy = box.Object();
    menu.BuyPopupOnTruckSelection = engine::RefTo(&buy);
    SlideIn(buy, game::SlideType::FromRight, 0.22f);
    engine::RectTransform& priceRow = Rect(world, "PriceRow", buy, {{0.5f, 1}, {0, -24}, {660, 100}, {0.5f, 1}});
    engine::RectTransform& caption = Rect(world, "PriceCaption", priceRow.Object(), {{0, 0.5f}, {0, 0}, {240, 100}, {0, 0.5f}});
    Label(world, "PriceCaptionText", caption.Object(), "PRICE", 44, engine::TextAnchor::MiddleLeft).bold = true;
    Coin(world, priceRow.Object(), 300, 72);
    // Starts at 350 and is 310 wide, so it ends exactly at the row's right edge, 660. Widening it
    // or moving the coin means reworking the whole row.
    engine::RectTransform& price = Rect(world, "BusPrice", priceRow.Object(), {{0, 0.5f}, {350, 0}, {310, 100}, {0, 0.5f}});
    engine::Text& priceText = Label(world, "BusPriceText", price.Object(), "0", 66, engine::TextAnchor::MiddleLeft, kAccent);
    priceText.bold = true;
    menu.BusPriceText = engine::RefTo(&priceText);
    // Buy and try are each 320 wide and inset by 30 from opposite edges of the 720-wide box: one
    // ends at 350, the other starts at 370, leaving a gap of 20.
    MenuButton(world, buy, menu, "OnBuyBusButtonClicked", "OnBuyBusButtonClicked", {{0, 0}, {30, 30}, {320, 130}, {0, 0}}, kGreen,
               "BUY", 56);
    engine::Button& tryIt = MenuButton(world, buy, menu, "OnTryBusWithVAButtonClicked", "OnTryBusWithVAButtonClicked",
                                       {{1, 0}, {-30, 30}, {320, 130}, {1, 0}}, kBlue, "", 44);
    // The button's wording is two labels of different sizes, one hung from its top and one
    // standing on its bottom. As children of the button they move and hide with it.
    engine::RectTransform& tryTop = Rect(world, "TryCaption", tryIt.Object(), {{0.5f, 1}, {0, -10}, {300, 70}, {0.5f, 1}});
    Label(world, "TryCaptionText", tryTop.Object(), "TRY IT", 50).bold = true;
    engine::RectTransform& tryBottom = Rect(world, "TryNote", tryIt.Object(), {{0.5f, 0}, {0, 8}, {300, 46}, {0.5f, 0}});
    Label(world, "TryNoteText", tryBottom.Object(), "watch a video", 30, engine::TextAnchor::MiddleCenter, {0.85f, 0.9f, 1.0f, 1.0f});
}

}  // namespace

// `menu` must exist before this runs, since the buttons bind to it and its references are filled
// in along the way. Code that reads those references has to wait until this returns.
void BuildGaragePanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    engine::RectTransform& panel = engine::CreateUiObject(world, "BusSelectionPanel", canvas);
    panel.StretchToParent();
    engine::GameObject& garage = panel.Object();
    menu.BusSelectionPanel = engine::RefTo(&garage);

    // The one button in this panel whose handler is bound with an argument.
    MenuButton(world, garage, menu, "OnBackClick", "OnBackClick", {{0, 1}, {60, -45}, {220, 104}, {0, 1}}, kGrey, "BACK", 44,
               "BusSelection");
    // Below the standing ad banner at the top middle.
    engine::RectTransform& title = Rect(world, "GarageTitle", garage, {{0.5f, 1}, {0, -108}, {460, 84}, {0.5f, 1}});
    Label(world, "GarageTitleText", title.Object(), "GARAGE", 68, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    // The title above ends 108 + 84 = 192 below the top edge, so the plate at 196 clears it by 4.
    // Moving either means checking the other.
    engine::RectTransform& plate = Plate(world, "BusNamePlate", garage, {{0.5f, 1}, {0, -196}, {620, 80}, {0.5f, 1}}, kPlateColour);
    plate.Object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& name = Label(world, "BusNameText", plate.Object(), "", 54);
    name.bold = true;
    auto& nameplate = plate.Object().AddComponent<game::StandNameplate>();
    nameplate.menu = engine::RefTo(&menu);
    nameplate.label = engine::RefTo(&name);
    // The names go in in the order of kBusDisplayNames, so that order fixes each name's index in
    // the plate's list.
    for (const char* n : kBusDisplayNames) nameplate.names.emplace_back(n);

    // The two arrows mirror each other: 90 in from their own edge and 60 above the middle. The
    // handler argument is spelled out only because the texture parameter follows it, and C++
    // defaults can be left out only from the end.
    MenuButton(world, garage, menu, "OnBusSelectionLeftArrowButtonClicked", "OnBusSelectionLeftArrowButtonClicked",
               {{0, 0.5f}, {90, 60}, {150, 150}, {0, 0.5f}}, kAccent, "\xE2\x97\x80", 80, "", DiscTexture());
    MenuButton(world, garage, menu, "OnBusSelectionRightArrowButtonClicked", "OnBusSelectionRightArrowButtonClicked",
               {{1, 0.5f}, {-90, 60}, {150, 150}, {1, 0.5f}}, kAccent, "\xE2\x96\xB6", 80, "", DiscTexture());

    BuildStats(world, garage, menu);
    BuildBuyBox(world, garage, menu);
    engine::Button& play = MenuButton(world, garage, menu, "PlayButtonOnBusSelection", "OnBusSelectionPlayClick",
                                      {{1, 0}, {-60, 60}, {500, 180}, {1, 0}}, kGreen, "PLAY", 96);
    // The menu gets the object rather than the Button, as SetActive works on objects; hiding it
    // takes the caption and the pulse along.
    menu.PlayButtonOnBusSelection = engine::RefTo(&play.Object());
    auto& pulse = play.Object().AddComponent<game::UIActionManager>();
    pulse.actionType = game::ActionType::SHAKESCALE;
    pulse.Duration = 1.6f;
    pulse.Strength = 0.06f;
    pulse.Vibrato = 6;
    // Only the panel itself is switched off. Its children keep their own active state, so showing
    // the panel brings back whichever of them were left on.
    garage.SetActive(false);
}

}  // namespace scenes::main_menu
