/*
 * Builds the play screen's widget tree in code and collects pointers to its parts in
 * PlayScreenWidgets; it also turns the player's key bindings into the list of keys the screen
 * answers to. BuildPlayScreen makes the canvas, then calls one builder per area, each of which
 * fills its own fields of the shared struct. Order matters twice over: siblings made later lie
 * over earlier ones, and some steps read pointers stored by earlier ones, such as the mirrored
 * positions for right-handed play. The buttons get no actions here; callers reach them through the
 * returned struct.
 */
#include "scenes/play_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "packages/vehicle/controls_mobile.h"
#include "scenes/play_screen_panels.h"
#include "scenes/play_screen_parts.h"

namespace scenes {
namespace {

using engine::UiColor;
using namespace play_screen;

constexpr UiColor kWheelColour{0.86f, 0.88f, 0.92f, 0.95f};
constexpr UiColor kWheelEdgeColour{0.08f, 0.1f, 0.14f, 0.85f};
constexpr UiColor kPedalGas{0.16f, 0.55f, 0.3f, 0.92f};
constexpr UiColor kPedalBrake{0.7f, 0.2f, 0.18f, 0.92f};

// Pause and the inert indicator buttons along the top edge, clear of the standing banner's
// place in the middle (640 units wide on a canvas at least 1600 wide).
void BuildTopBar(engine::World& world, engine::GameObject& panel, PlayScreenWidgets& w) {
    // A place reads as anchor, offset, size and pivot. Here all hang on the top right corner, so
    // the button spans 180 to 30 units in from the right edge.
    w.PauseButton = &MakeButton(world, "PauseButton", panel, {{1, 1}, {-30, -24}, {150, 150}, {1, 1}}, kGrey, "II", 64,
                                DiscTexture());

    struct Indicator {
        const char* button;
        const char* glow;
        const char* symbol;
        float x;
        engine::Button** field;
        engine::GameObject** glowField;
    };
    // Each row carries the addresses of the fields in w that the loop below fills, so a new
    // indicator needs a row here and two fields there.
    const Indicator indicators[] = {
        {"LeftSignalButton", "LeftSignalGlow", "\u25C0", 24, &w.LeftSignalButton, &w.LeftSignalGlow},
        {"HazardLightButton", "HazardLightGlow", "\u26A0", 176, &w.HazardLightButton, &w.HazardLightGlow},
        {"RightSignalButton", "RightSignalGlow", "\u25B6", 328, &w.RightSignalButton, &w.RightSignalGlow},
    };
    // The button's own caption stays empty: the symbol is a separate label added after the glow,
    // so that it comes later among the button's children and the glow does not cover it.
    for (const Indicator& i : indicators) {
        engine::Button& button =
            MakeButton(world, i.button, panel, {{0, 1}, {i.x, -24}, {kThumbSize, kThumbSize}, {0, 1}}, kGrey, "", 0,
                       DiscTexture());
        *i.glowField = &Glow(world, i.glow, button.Object());
        Label(world, std::string(i.button) + "Label", button.Object(), i.symbol, 64, engine::TextAnchor::MiddleCenter,
              kAccent);
        *i.field = &button;
    }
}

// A HUD plate: a dim rounded plate that lets taps through to the camera drag under it.
engine::RectTransform& HudPlate(engine::World& world, const std::string& name, engine::GameObject& parent, Place place) {
    // Plate has to put an Image on its object, since the next line uses it unchecked. Turning off
    // its raycastTarget is what lets the finger through.
    engine::RectTransform& plate = Plate(world, name, parent, place, kPlateColour);
    plate.Object().GetComponent<engine::Image>()->raycastTarget = false;
    return plate;
}

// The clock under the banner's place with the next goal under it; the speedometer and the
// passengers aboard under the indicators. None of it takes a tap.
void BuildHud(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::RectTransform& hud = engine::CreateUiObject(world, "HudPanel", root);
    hud.StretchToParent();
    w.HudPanel = &hud.Object();

    // The plates stack by hand-set offsets from the top: this one ends at 112 + 104 = 216 and the
    // progress plate starts at 228, a gap of 12. Changing a height means moving what lies below
    // it.
    engine::RectTransform& time = HudPlate(world, "TimePlate", hud.Object(), {{0.5f, 1}, {0, -112}, {300, 104}, {0.5f, 1}});
    w.TimeText = &Label(world, "TimeText", time.Object(), "00:00", 76);
    w.TimeText->bold = true;

    engine::RectTransform& progress =
        HudPlate(world, "ProgressPlate", hud.Object(), {{0.5f, 1}, {0, -228}, {560, 64}, {0.5f, 1}});
    // Narrower than its plate, 520 against 560, which leaves 20 units free at either side of the
    // text.
    engine::RectTransform& goal = Rect(world, "GoalLine", progress.Object(), {{0.5f, 0.5f}, {0, 0}, {520, 64}});
    w.GoalText = &Label(world, "GoalText", goal.Object(), "", 32);

    // The left column keeps the same gap of 12: the speed plate ends at 184 + 116 = 300 and the
    // passengers' plate starts at 312.
    engine::RectTransform& speed = HudPlate(world, "SpeedPlate", hud.Object(), {{0, 1}, {24, -184}, {310, 116}, {0, 1}});
    // The number is right-aligned in 12 to 192 and the unit left-aligned from 310 - 14 - 100 =
    // 196, so digits grow to the left and "km/h" stays put 4 units after the last one.
    engine::RectTransform& number = Rect(world, "SpeedNumber", speed.Object(), {{0, 0.5f}, {12, 0}, {180, 116}, {0, 0.5f}});
    w.SpeedText = &Label(world, "SpeedText", number.Object(), "0", 80, engine::TextAnchor::MiddleRight);
    w.SpeedText->bold = true;
    engine::RectTransform& unit = Rect(world, "SpeedUnit", speed.Object(), {{1, 0.5f}, {-14, -16}, {100, 50}, {1, 0.5f}});
    Label(world, "SpeedUnitText", unit.Object(), "km/h", 34, engine::TextAnchor::MiddleLeft, kAccent);

    engine::RectTransform& aboard =
        HudPlate(world, "PassengersPlate", hud.Object(), {{0, 1}, {24, -312}, {310, 64}, {0, 1}});
    engine::RectTransform& count = Rect(world, "PassengersLine", aboard.Object(), {{0.5f, 0.5f}, {0, 0}, {280, 64}});
    w.PassengersText = &Label(world, "PassengersText", count.Object(), "", 32, engine::TextAnchor::MiddleCenter, kAccent);
}

// The first level's card: how the controls drive and how a stop works, with its button.
void BuildHintPanel(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::GameObject& panel = ModalPanel(world, "HintPanel", root);
    w.HintPanel = &panel;
    engine::UiColor solid = kCardColour;
    solid.a = 1.0f;  // nothing of the controls shows through the text
    engine::RectTransform& card = Plate(world, "HintCard", panel, {{0.5f, 0.5f}, {0, 0}, {1240, 640}}, solid);
    engine::RectTransform& title = Rect(world, "HintTitle", card.Object(), {{0.5f, 1}, {0, -24}, {1160, 90}, {0.5f, 1}});
    Label(world, "HintTitleText", title.Object(), "HOW TO PLAY", 64, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    // Lines start 66 units apart and are 64 high: the first at 124 below the card's top, the
    // second at 190. A fifth would end at 452, just above the button, whose top is at 640 - 170 =
    // 470. Object names count from 1 while the array counts from 0, and the texts start empty.
    for (size_t i = 0; i < w.HintLines.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const float y = -124.0f - 66.0f * static_cast<float>(i);
        engine::RectTransform& line = Rect(world, "HintLine" + n, card.Object(), {{0.5f, 1}, {0, y}, {1160, 64}, {0.5f, 1}});
        w.HintLines[i] = &Label(world, "HintLineText" + n, line.Object(), "", 36);
    }
    w.HintDismissButton = &MakeButton(world, "HintDismissButton", card.Object(), {{0.5f, 0}, {0, 30}, {360, 140}, {0.5f, 0}},
                                      kGreen, "GOT IT", 56);
}

// The left-handed driving controls: steering bottom-left, pedals bottom-right with the gear
// stick beside them, the driving buttons in a row above the pedals.
void BuildDrivingControls(engine::World& world, engine::GameObject& panel, PlayScreenWidgets& w) {
    // A dark wheel under a slightly smaller light one: its rim keeps a dark edge on snow and a
    // light face on dark roads. Only the outer one takes the finger.
    w.Steering = &Plate(world, "Steering", panel, {{0, 0}, {250, 250}, {400, 400}}, kWheelEdgeColour, WheelTexture());
    engine::RectTransform& face = Plate(world, "SteeringFace", w.Steering->Object(), {}, kWheelColour, WheelTexture());
    face.StretchToParent();
    // Must follow the stretch: on a stretched rect the size is relative to the parent, so -22
    // makes the face 378 across inside the 400 wheel and leaves an 11 unit rim all round.
    face.sizeDelta = {-22, -22};
    face.Object().GetComponent<engine::Image>()->raycastTarget = false;
    // The arrows share the wheel's corner: the wheel spans 50 to 450 from the left, the arrows 40
    // to 240 and 280 to 480. The two are alternatives and not laid out to be shown together.
    w.LeftSteerButton = &MakeButton(world, "LeftButton", panel, {{0, 0}, {140, 160}, {200, 200}}, kGrey, "\u25C0", 100);
    w.RightSteerButton = &MakeButton(world, "RightButton", panel, {{0, 0}, {380, 160}, {200, 200}}, kGrey, "\u25B6", 100);
    // The rects are kept beside the buttons because the mirrored positions further down are made
    // from them.
    w.LeftButton = w.LeftSteerButton->Object().GetComponent<engine::RectTransform>();
    w.RightButton = w.RightSteerButton->Object().GetComponent<engine::RectTransform>();

    // The pedals differ in height, so their centres do too: 190 - 150 and 160 - 120 both put the
    // lower edge 40 units above the screen's bottom. Across, 40 units separate them.
    w.GasButton = &MakeButton(world, "Gas", panel, {{1, 0}, {-150, 190}, {180, 300}}, kPedalGas, "GAS", 44);
    w.BrakeButton = &MakeButton(world, "Brake", panel, {{1, 0}, {-380, 160}, {200, 240}}, kPedalBrake, "BRAKE", 44);
    w.Gas = w.GasButton->Object().GetComponent<engine::RectTransform>();
    w.Brake = w.BrakeButton->Object().GetComponent<engine::RectTransform>();

    engine::RectTransform& gear = Plate(world, "Gear", panel, {{1, 0}, {-620, 250}, {160, 450}}, kPlateColour);
    w.Gear = &gear.Object();
    struct Position {
        const char* button;
        const char* glow;
        const char* letter;
        float anchorY;
        engine::Button** field;
        engine::GameObject** glowField;
    };
    // The anchor's height orders the stick from top to bottom: D at 1, N in the middle, R at 0.
    const Position positions[] = {
        {"GearDButton", "DGlow", "D", 1.0f, &w.GearDButton, &w.DGlow},
        {"GearNButton", "NGlow", "N", 0.5f, &w.GearNButton, &w.NGlow},
        {"GearRButton", "RGlow", "R", 0.0f, &w.GearRButton, &w.RGlow},
    };
    for (const Position& p : positions) {
        // The pivot equals the anchor, so D hangs from the plate's top and R stands on its bottom,
        // each pulled 5 units inwards. On the 450 high plate R covers 5 to 150, N 152.5 to 297.5
        // and D 300 to 445.
        const float inset = p.anchorY == 0.5f ? 0.0f : (p.anchorY > 0.5f ? -5.0f : 5.0f);
        engine::Button& button = MakeButton(world, p.button, gear.Object(),
                                            {{0.5f, p.anchorY}, {0, inset}, {150, 145}, {0.5f, p.anchorY}}, kGrey, "");
        *p.glowField = &Glow(world, p.glow, button.Object());
        Label(world, std::string(p.button) + "Label", button.Object(), p.letter, 72).bold = true;
        *p.field = &button;
    }

    struct Action {
        const char* button;
        const char* caption;
        float x;
        engine::Button** field;
    };
    // The row is centred at a height of 590, so it starts at 515, 40 units above the gear plate's
    // top at 475. Centres 180 apart leave 30 between the discs.
    const Action actions[] = {
        {"CameraButton", "CAM", -510, &w.CameraButton},
        {"HeadlightButton", "LIGHTS", -330, &w.HeadlightButton},
        {"HornButton", "HORN", -150, &w.HornButton},
    };
    for (const Action& a : actions)
        *a.field = &MakeButton(world, a.button, panel, {{1, 0}, {a.x, 590}, {150, 150}}, kGrey, "", 0, DiscTexture());
    // Sits between the two loops on purpose: the first has to store HeadlightButton before it can
    // be used here, and the labels come afterwards so that the glow does not cover "LIGHTS".
    w.HeadlightButtonGlow = &Glow(world, "HeadlightButtonGlow", w.HeadlightButton->Object());
    for (const Action& a : actions) Label(world, std::string(a.button) + "Label", (*a.field)->Object(), a.caption, 30).bold = true;

    // The right-handed layout is the mirror image; the arrows trade places so that the left
    // arrow stays on the left.
    w.GasPositionInRightControl = &MirrorReference(world, "GasPositionInRightControl", panel, *w.Gas);
    w.BrakePositionInRightControl = &MirrorReference(world, "BrakePositionInRightControl", panel, *w.Brake);
    w.SteeringPositionInRightControl = &MirrorReference(world, "SteeringPositionInRightControl", panel, *w.Steering);
    // The left arrow is the outer one, 140 from the left edge; its mirror image is 140 from the
    // right edge, which is the right arrow's place. The next line does the same for the inner
    // place at 380.
    w.RightButtonPositionInRightControl = &MirrorReference(world, "RightButtonPositionInRightControl", panel, *w.LeftButton);
    w.LeftButtonPositionInRightControl = &MirrorReference(world, "LeftButtonPositionInRightControl", panel, *w.RightButton);
    w.GearPositionInRightControl = &MirrorReference(world, "GearPositionInRightControl", panel, gear);
    // Tilt steers with the device: the brake takes the steering's corner.
    w.BrakePositionInTiltLeftControl = &Rect(world, "BrakePositionInTiltLeftControl", panel, {{0, 0}, {160, 160}, {200, 240}});
    // Mirrors the tilt position just made and not the Brake pedal itself, so the brake lands in
    // the bottom right corner, its centre 160 in from the edge.
    w.BrakePositionInTiltRightControl =
        &MirrorReference(world, "BrakePositionInTiltRightControl", panel, *w.BrakePositionInTiltLeftControl);
}

// The cover is fully opaque and is left shown, so it hides the rest of the screen from the start
// until the holder of LoadingPanel turns it off.
void BuildLoadingPanel(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::RectTransform& cover = engine::CreateUiObject(world, "LoadingPanel", root);
    cover.StretchToParent();
    cover.Object().AddComponent<engine::Image>().color = {0.04f, 0.06f, 0.09f, 1.0f};
    engine::RectTransform& title = Rect(world, "LoadingTitle", cover.Object(), {{0.5f, 0.5f}, {0, 40}, {1200, 140}});
    Label(world, "LoadingText", title.Object(), "Loading\u2026", 96, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    engine::RectTransform& hint = Rect(world, "LoadingHint", cover.Object(), {{0.5f, 0.5f}, {0, -80}, {1400, 80}});
    Label(world, "LoadingHintText", hint.Object(), "Pick up every passenger before the time runs out", 44);
    w.LoadingPanel = &cover.Object();
}

}  // namespace

// Maps the screen's actions onto the ones key bindings are stored under; only Headlights has
// another name there, Lights. A new PlayKeyAction needs a case here, in PlayKeyActionName and in
// the list in PlayKeys.
vehicle::DriveAction DriveActionOf(PlayKeyAction action) {
    switch (action) {
        case PlayKeyAction::Door: return vehicle::DriveAction::Door;
        case PlayKeyAction::Horn: return vehicle::DriveAction::Horn;
        case PlayKeyAction::Headlights: return vehicle::DriveAction::Lights;
        case PlayKeyAction::Camera: return vehicle::DriveAction::Camera;
        case PlayKeyAction::Gear: return vehicle::DriveAction::Gear;
        case PlayKeyAction::Pause: return vehicle::DriveAction::Pause;
    }
    // Reached only by a value outside the enum.
    return vehicle::DriveAction::Pause;
}

// Lists one entry per bound slot, by action and then by slot. With Door bound once and Horn twice
// the list starts Door, Horn, Horn. Unbound slots give nothing, and a key bound to two actions
// appears under both.
std::vector<PlayKeyBinding> PlayKeys(const vehicle::KeyBindings& bindings) {
    std::vector<PlayKeyBinding> keys;
    for (PlayKeyAction action : {PlayKeyAction::Door, PlayKeyAction::Horn, PlayKeyAction::Headlights,
                                 PlayKeyAction::Camera, PlayKeyAction::Gear, PlayKeyAction::Pause}) {
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
            const engine::Key key = bindings.Get(DriveActionOf(action), slot);
            if (key != vehicle::kNoKey) keys.push_back({key, action, vehicle::KeyName(key)});
        }
    }
    // Added whatever the bindings say, so the player can pause even with every Pause slot empty.
    // It comes last, after any binding that also uses Escape.
    keys.push_back({engine::Key::Escape, PlayKeyAction::Pause, "Esc"});
    return keys;
}

// The views point at string literals, so they stay valid for good. A value outside the enum gives
// an empty name.
std::string_view PlayKeyActionName(PlayKeyAction action) {
    switch (action) {
        case PlayKeyAction::Door: return "Door";
        case PlayKeyAction::Horn: return "Horn";
        case PlayKeyAction::Headlights: return "Headlights";
        case PlayKeyAction::Camera: return "Camera";
        case PlayKeyAction::Gear: return "Gear D / N / R";
        case PlayKeyAction::Pause: return "Pause";
    }
    return "";
}

// The struct is returned by value, but its pointers refer to objects that live in the world, so
// they are of use only as long as those objects exist.
PlayScreenWidgets BuildPlayScreen(engine::World& world) {
    PlayScreenWidgets w;
    engine::Canvas& canvas = engine::CreateCanvas(world, "PlayScreenCanvas");
    canvas.sortOrder = kPlayScreenSortOrder;
    canvas.Object().AddComponent<engine::UiInput>();
    w.canvas = &canvas;
    engine::GameObject& root = canvas.Object();

    // Under everything: drags that land on no control (camera look-around).
    engine::RectTransform& drag = engine::CreateUiObject(world, "MobileDragPanel", root);
    drag.StretchToParent();
    // The image is invisible but has to be there: it is what gives the panel something for a
    // finger to hit.
    drag.Object().AddComponent<engine::Image>().color = engine::UiColor::Clear();
    w.MobileDragPanel = &drag.Object();

    // The top bar and the driving controls share this parent, so switching off one object hides
    // both.
    engine::RectTransform& play = engine::CreateUiObject(world, "PlayPanel", root);
    play.StretchToParent();
    w.PlayPanel = &play.Object();
    BuildTopBar(world, play.Object(), w);
    BuildDrivingControls(world, play.Object(), w);
    // Outside PlayPanel: the clock stays while passengers board.
    BuildHud(world, root, w);
    // Spans 444 to 204 units in from the right, which leaves 24 between it and the pause button.
    w.MiniMapFrame = &Rect(world, "MiniMapFrame", root, {{1, 1}, {-204, -24}, {240, 240}, {1, 1}});

    // Outside PlayPanel: a stop hides the driving controls and shows this one.
    engine::Button& door =
        MakeButton(world, "OpenGateButton", root, {{0.5f, 0}, {0, 260}, {480, 170}}, kGreen, "OPEN DOOR", 56);
    w.DoorButton = &door;
    w.OpenGateButton = &door.Object();
    // Starts hidden, as the bus does not begin at an open stop; w keeps both the button and its
    // object, so it can be shown later.
    w.OpenGateButton->SetActive(false);

    // The cards come after the controls and the door button so that they lie over them, and the
    // loading cover comes last to lie over the cards too.
    BuildHintPanel(world, root, w);
    BuildModalPanels(world, root, w);
    BuildLoadingPanel(world, root, w);
    // Has to follow the builders, because it works on the widgets they stored in w; it fits them
    // to the control mode set at this moment.
    ShowDrivingWidgetsFor(w, vehicle::MobileControls::Mode());
    return w;
}

}  // namespace scenes
