// The settings panel: a card over whatever shows, with a row per setting. The chosen option of
// each row lights up (its highlight is the field of that name), the on/off settings are tick
// boxes, and the camera's view distance is a slider of whole units from 100 to 1000. The KEYS
// button at the top left opens the keys panel over the card.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menus/main_menu.h"
#include "game/ui/ui_slide_in.h"
#include "scenes/main_menu_keys_panel.h"
#include "scenes/main_menu_panel_kit.h"
#include "scenes/main_menu_panels.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using engine::GameObject;
using engine::UiVec2;
using play_screen::Label;
using play_screen::Place;

constexpr UiVec2 kCardSize{1240, 880};
constexpr float kFirstRowY = -190.0f;  // from the card's top
constexpr float kRowStep = 118.0f;
constexpr float kOptionsX = 420.0f;  // from the card's left
constexpr UiVec2 kOption{240, 92};
constexpr float kOptionGap = 20.0f;
constexpr float kCameraFarMin = 100.0f, kCameraFarMax = 1000.0f;
constexpr float kCameraFarDefault = 250.0f;

float RowY(int row) { return kFirstRowY - kRowStep * static_cast<float>(row); }

void RowLabel(engine::World& world, GameObject& card, int row, const std::string& name, const std::string& text) {
    auto& rect = play_screen::Rect(world, name, card, {{0, 1}, {60, RowY(row)}, {340, kOption.y}, {0, 0.5f}});
    Label(world, name + "Text", rect.Object(), text, 44, engine::TextAnchor::MiddleLeft).bold = true;
}

struct Option {
    const char* caption;
    const char* glow;  // the highlight's field name
    int32_t argument;
};

// One row of options bound to `handler(argument)`; returns the highlights in option order.
std::vector<GameObject*> OptionRow(engine::World& world, GameObject& card, game::MainMenu& menu, int row,
                                   const std::string& handler, std::initializer_list<Option> options) {
    std::vector<GameObject*> glows;
    float x = kOptionsX;
    for (const Option& option : options) {
        engine::Button& button = MenuButton(world, card, menu, handler, std::to_string(option.argument),
                                            {{0, 1}, {x, RowY(row)}, kOption, {0, 0.5f}}, kOptionColour, "");
        // The highlight fills the option under its caption.
        auto& glow = RoundedPlate(world, option.glow, button.Object(), {{0.5f, 0.5f}, {0, 0}, kOption}, kChosenColour, 40);
        glow.Object().GetComponent<engine::Image>()->raycastTarget = false;
        FrameGlow(world, std::string(option.glow) + "Edge", glow.Object(), play_screen::kAccent, 4).SetActive(true);
        glow.Object().SetActive(false);
        Label(world, button.Object().Name() + "Label", button.Object(), option.caption, 40).bold = true;
        glows.push_back(&glow.Object());
        x += kOption.x + kOptionGap;
    }
    return glows;
}

// A tick box bound to `handler` with its tick (the field `tickName`) and a caption beside it.
GameObject& TickBox(engine::World& world, GameObject& card, game::MainMenu& menu, float x, int row,
                    const std::string& handler, const std::string& tickName, const std::string& caption) {
    engine::Button& box = MenuButton(world, card, menu, handler, "", {{0, 1}, {x, RowY(row)}, {96, 96}, {0, 0.5f}},
                                     kOptionColour, "");
    auto& tick = play_screen::Plate(world, tickName, box.Object(), {{0.5f, 0.5f}, {0, 0}, {80, 80}},
                                    {0.45f, 0.95f, 0.45f, 1}, TickTexture());
    tick.Object().GetComponent<engine::Image>()->raycastTarget = false;
    tick.Object().SetActive(false);
    auto& text = play_screen::Rect(world, handler + "Caption", card, {{0, 1}, {x + 116, RowY(row)}, {220, 96}, {0, 0.5f}});
    Label(world, handler + "CaptionText", text.Object(), caption, 42, engine::TextAnchor::MiddleLeft);
    return tick.Object();
}

// The view-distance slider with its value shown beside it.
engine::Slider& CameraFarRow(engine::World& world, GameObject& card, game::MainMenu& menu, int row) {
    const UiVec2 bar{560, 36};
    auto& track = RoundedPlate(world, "CameraFarSlider", card, {{0, 1}, {kOptionsX + 10, RowY(row)}, bar, {0, 0.5f}},
                               {0.02f, 0.04f, 0.08f, 1}, 18);
    auto& fill = RoundedPlate(world, "Fill", track.Object(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, play_screen::kAccent, 18);
    auto* fillImage = fill.Object().GetComponent<engine::Image>();
    fillImage->raycastTarget = false;
    fillImage->texture = RoundedTexture(150, 9, 4);  // as the bar's, whatever share it covers
    auto& handle = play_screen::Plate(world, "Handle", track.Object(), {{0, 0.5f}, {0, 0}, {84, 84}},
                                      {0.97f, 0.97f, 1, 1}, play_screen::DiscTexture());
    auto& slider = track.Object().AddComponent<engine::Slider>();
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    handle.sizeDelta = {84, 84 - bar.y};  // the handle spans the bar's height and this much more: round
    slider.SetRange(kCameraFarMin, kCameraFarMax);
    slider.SetWholeNumbers(true);
    slider.SetValue(kCameraFarDefault);  // before the handler: building stores nothing
    auto& valueRect = play_screen::Rect(world, "CameraFarValue", card,
                                        {{0, 1}, {kOptionsX + bar.x + 46, RowY(row)}, {170, kOption.y}, {0, 0.5f}});
    engine::Text& value = Label(world, "CameraFarValueText", valueRect.Object(), "250 m", 42,
                                engine::TextAnchor::MiddleLeft, play_screen::kAccent);
    value.bold = true;
    engine::Ref<game::MainMenu> target = engine::RefTo(&menu);
    engine::Ref<engine::Text> shown = engine::RefTo(&value);
    slider.AddChange([target, shown](float v) {
        if (engine::Text* t = shown.Get()) t->text = std::to_string(static_cast<int>(v)) + " m";
        if (game::MainMenu* m = target.Get()) m->OnCameraFarValueChange();
    });
    return slider;
}

}  // namespace

void BuildSettingsPanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    GameObject& panel = play_screen::ModalPanel(world, "SettingsPanel", canvas);
    menu.SettingsPanel = engine::RefTo(&panel);
    engine::RectTransform& card = play_screen::Card(world, "SettingsCard", panel, kCardSize, "SETTINGS");
    GameObject& c = card.Object();
    c.GetComponent<engine::Image>()->texture = RoundedTexture(310, 232, 8);
    MenuButton(world, c, menu, "OnBackClick", "Settings", {{1, 1}, {-28, -28}, {110, 110}, {1, 1}}, play_screen::kRed,
               "X", 60);

    RowLabel(world, c, 0, "SoundRow", "Sound");
    auto sound = OptionRow(world, c, menu, 0, "SetSound", {{"ON", "SoundOnGlow", 1}, {"OFF", "SoundOffGlow", 0}});
    menu.SoundOnGlow = engine::RefTo(sound[0]);
    menu.SoundOffGlow = engine::RefTo(sound[1]);

    RowLabel(world, c, 1, "ControlRow", "Steering");
    auto control = OptionRow(world, c, menu, 1, "SetControl",
                             {{"BUTTONS", "TouchControlGlow", 0}, {"WHEEL", "SteeringControlGlow", 1}, {"TILT", "TiltControlGlow", 2}});
    menu.TouchControlGlow = engine::RefTo(control[0]);
    menu.SteeringControlGlow = engine::RefTo(control[1]);
    menu.TiltControlGlow = engine::RefTo(control[2]);

    RowLabel(world, c, 2, "SideRow", "Controls side");
    auto side = OptionRow(world, c, menu, 2, "SetControlSide", {{"LEFT", "LeftControlGlow", 0}, {"RIGHT", "RightControlGlow", 1}});
    menu.LeftControlGlow = engine::RefTo(side[0]);
    menu.RightControlGlow = engine::RefTo(side[1]);

    RowLabel(world, c, 3, "QualityRow", "Graphics");
    auto quality = OptionRow(world, c, menu, 3, "SetQuality",
                             {{"LOW", "LowGlow", 0}, {"MEDIUM", "MediumGlow", 1}, {"HIGH", "HighGlow", 2}});
    menu.LowGlow = engine::RefTo(quality[0]);
    menu.MediumGlow = engine::RefTo(quality[1]);
    menu.HighGlow = engine::RefTo(quality[2]);

    RowLabel(world, c, 4, "CameraFarRow", "View range");
    menu.CameraFarSlider = engine::RefTo(&CameraFarRow(world, c, menu, 4));

    menu.TrafficTick = engine::RefTo(&TickBox(world, c, menu, 60, 5, "SetTraffic", "TrafficTick", "Traffic"));
    menu.MapTick = engine::RefTo(&TickBox(world, c, menu, 460, 5, "SetMiniMap", "MapTick", "Minimap"));
    menu.ArrowTick = engine::RefTo(&TickBox(world, c, menu, 860, 5, "SetArrow", "ArrowTick", "Arrow"));

    // Last, so that its cover lies over every row above.
    BuildKeyBindingsPanel(world, panel, c);

    auto& slide = c.AddComponent<game::UI_SlideIn>();
    slide.slideType = game::SlideType::FromTop;
    slide.smooth = 0.25f;
}

}  // namespace scenes::main_menu
