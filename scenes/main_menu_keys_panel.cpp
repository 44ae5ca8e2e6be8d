/*
 * Builds an opaque key-binding cover over the settings card, and the button on the card that opens
 * it. The controller component goes on the settings panel object. The buttons keep only a weak
 * reference to it, through which a click reaches its handler. In the other direction, the builder
 * stores references to the cover, back button, key captions, ticks and message line in the
 * controller, so it can find them without searching. The cover is filled while active and hidden
 * as the last step.
 */
#include "scenes/main_menu_keys_panel.h"

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/key_bindings_menu.h"
#include "scenes/main_menu_panel_kit.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using engine::GameObject;
using engine::UiVec2;
using play_screen::Label;
using vehicle::DriveAction;

// Rows are centred on their y: with a height of 70 and a step of 84, neighbours are 14 apart. Row
// 5 is centred at -605 and ends at -640, above the tick boxes, which start at -658. Another row
// per column would run into them.
constexpr float kFirstRowY = -185.0f;  // from the card's top
constexpr float kRowStep = 84.0f;
constexpr int kRowsPerColumn = 6;
// With two slots, a row takes 250 + 10 + 150 + 10 + 150 = 570, so the first column ends at 610,
// before the second starts at 640.
constexpr float kColumnX[2] = {40.0f, 640.0f};
constexpr float kNameWidth = 250.0f;
constexpr UiVec2 kSlot{150, 70};
constexpr float kToggleY = -700.0f;
constexpr float kMessageY = -800.0f;

float RowY(int row) { return kFirstRowY - kRowStep * static_cast<float>(row); }

// A rounded button calling `action`, found by scripts as `handler(argument)`.
engine::Button& KeysButton(engine::World& world, GameObject& parent, const std::string& handler,
                           const std::string& argument, play_screen::Place place, engine::UiColor colour,
                           const std::string& caption, float fontSize, std::function<void()> action) {
    const std::string name = CallName(handler, argument);
    // The corner radius is half the height but at most 32, so a slot 70 high gets 32 rather than
    // 35.
    engine::RectTransform& rect = RoundedPlate(world, name, parent, place, colour, std::min(place.size.y * 0.5f, 32.0f));
    auto& button = rect.Object().AddComponent<engine::Button>();
    button.SetTargetGraphic(rect.Object().GetComponent<engine::Image>());
    button.AddClick(handler, argument, std::move(action));
    // An empty caption makes no label. The key slots and tick boxes rely on this, because they add
    // their own content afterwards.
    if (!caption.empty()) Label(world, name + "Label", rect.Object(), caption, fontSize).bold = true;
    return button;
}

// Calls a handler of the keys menu, held weakly.
template <typename Call>
std::function<void()> On(engine::Ref<game::KeyBindingsMenu> menu, Call call) {
    // Both values are captured by copy, so the callback outlives this call. If the menu is gone
    // when the click comes, nothing happens.
    return [menu, call] {
        if (game::KeyBindingsMenu* m = menu.Get()) call(*m);
    };
}

// A tick box with its caption beside it; returns the tick (hidden).
GameObject& ToggleBox(engine::World& world, GameObject& panel, engine::Ref<game::KeyBindingsMenu> menu, float x,
                      const std::string& control, const std::string& tickName, const std::string& caption) {
    // The callback holds its own copy of `control`, since the parameter is a reference that may
    // not last until the click.
    engine::Button& box = KeysButton(world, panel, "OnHoldOrToggleClick", control, {{0, 1}, {x, kToggleY}, {84, 84}, {0, 0.5f}},
                                     kOptionColour, "", 40,
                                     On(menu, [control](game::KeyBindingsMenu& m) { m.OnHoldOrToggleClick(control); }));
    auto& tick = play_screen::Plate(world, tickName, box.Object(), {{0.5f, 0.5f}, {0, 0}, {70, 70}},
                                    {0.45f, 0.95f, 0.45f, 1}, TickTexture());
    // The tick lies over the middle of its box, so it must let taps through to the button below.
    tick.Object().GetComponent<engine::Image>()->raycastTarget = false;
    tick.Object().SetActive(false);
    // The caption starts 16 to the right of the box, which is 84 wide. It is a child of the panel,
    // not of the button.
    auto& text = play_screen::Rect(world, tickName + "Caption", panel, {{0, 1}, {x + 100, kToggleY}, {440, 84}, {0, 0.5f}});
    Label(world, tickName + "CaptionText", text.Object(), caption, 36, engine::TextAnchor::MiddleLeft);
    return tick.Object();
}

}  // namespace

void BuildKeyBindingsPanel(engine::World& world, GameObject& settingsPanel, GameObject& card) {
    // The component sits on the settings panel object rather than on the cover, so hiding the
    // cover does not deactivate the component's own object.
    auto& menu = settingsPanel.AddComponent<game::KeyBindingsMenu>();
    const engine::Ref<game::KeyBindingsMenu> ref = engine::RefTo(&menu);

    KeysButton(world, card, "OnKeyBindingsClick", "", {{0, 1}, {28, -28}, {230, 110}, {0, 1}}, play_screen::kBlue, "KEYS",
               52, On(ref, [](game::KeyBindingsMenu& m) { m.OnKeyBindingsClick(); }));

    // An opaque cover of the card: it takes every tap aimed at the settings under it.
    engine::RectTransform& cover = RoundedPlate(world, "KeyBindingsPanel", card, {{0.5f, 0.5f}, {0, 0}, {1240, 880}},
                                                {0.07f, 0.1f, 0.16f, 1.0f}, 32);
    // The cover takes its size from the card from here on. Everything placed from its top edge or
    // corners follows the card.
    cover.StretchToParent();
    GameObject& panel = cover.Object();
    menu.KeyBindingsPanel = engine::RefTo(&panel);
    auto& title = play_screen::Rect(world, "KeyBindingsTitle", panel, {{0.5f, 1}, {0, -30}, {700, 110}, {0.5f, 1}});
    Label(world, "KeyBindingsTitleText", title.Object(), "KEYS", 76, engine::TextAnchor::MiddleCenter, play_screen::kAccent)
        .bold = true;
    menu.BackButton = engine::RefTo(&KeysButton(world, panel, "OnBackClick", "KeyBindings",
                                                {{1, 1}, {-28, -28}, {110, 110}, {1, 1}}, play_screen::kRed, "X", 60,
                                                On(ref, [](game::KeyBindingsMenu& m) { m.OnBackClick(); })));

    // Actions fill the first column from the top and then the second: action 7 goes to column 1,
    // row 1. There are only two column positions, and the reset button takes the last place of the
    // second, so this layout holds at most 11 actions.
    for (size_t a = 0; a < vehicle::kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        const int column = static_cast<int>(a) / kRowsPerColumn;
        const int row = static_cast<int>(a) % kRowsPerColumn;
        const float x = kColumnX[column];
        const std::string actionName(vehicle::DriveActionName(action));
        auto& name = play_screen::Rect(world, "KeyRow" + std::to_string(a), panel,
                                       {{0, 1}, {x, RowY(row)}, {kNameWidth, kSlot.y}, {0, 0.5f}});
        Label(world, name.Object().Name() + "Text", name.Object(), actionName, 34, engine::TextAnchor::MiddleLeft).bold = true;
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
            // One number carries both action and slot to the handler: with two slots, action 3 and
            // slot 1 give 7. The handler must split it by the same slot count.
            const int32_t index = static_cast<int32_t>(a) * vehicle::kKeySlots + slot;
            const float slotX = x + kNameWidth + 10 + static_cast<float>(slot) * (kSlot.x + 10);
            engine::Button& button =
                KeysButton(world, panel, "OnKeyBindingClick", std::to_string(index), {{0, 1}, {slotX, RowY(row)}, kSlot, {0, 0.5f}},
                           kOptionColour, "", 36, On(ref, [index](game::KeyBindingsMenu& m) { m.OnKeyBindingClick(index); }));
            // The dash stands in until the menu writes a key name. The caption is made here, not
            // by KeysButton, because the menu needs a reference to the text.
            engine::Text& caption = Label(world, button.Object().Name() + "Key", button.Object(), "-", 34);
            caption.bold = true;
            menu.KeyTexts[a][static_cast<size_t>(slot)] = engine::RefTo(&caption);
        }
    }
    // The free place at the foot of the second column.
    KeysButton(world, panel, "OnResetKeysClick", "",
               {{0, 1}, {kColumnX[1], RowY(kRowsPerColumn - 1)}, {kNameWidth + 20 + 2 * kSlot.x, kSlot.y}, {0, 0.5f}},
               play_screen::kGrey, "RESET TO DEFAULTS", 34, On(ref, [](game::KeyBindingsMenu& m) { m.OnResetKeysClick(); }));

    // The tick is stored, not its box: it is the part that shows whether the control is in toggle
    // mode.
    menu.HornToggleTick = engine::RefTo(&ToggleBox(world, panel, ref, kColumnX[0], "Horn", "HornToggleTick", "Horn: tap on, tap off"));
    menu.SteerToggleTick =
        engine::RefTo(&ToggleBox(world, panel, ref, kColumnX[1], "Steer", "SteerToggleTick", "Steering: tap on, tap off"));

    auto& message = play_screen::Rect(world, "KeyMessage", panel, {{0.5f, 1}, {0, kMessageY}, {1140, 70}, {0.5f, 0.5f}});
    engine::Text& text = Label(world, "KeyMessageText", message.Object(), "Tap a key to change it.", 36,
                               engine::TextAnchor::MiddleCenter, play_screen::kAccent);
    menu.KeyMessage = engine::RefTo(&text);
    // Hidden only after all children and references are in place. The KEYS button is on the card,
    // outside the cover, so it stays available to open it.
    panel.SetActive(false);
}

}  // namespace scenes::main_menu
