// The play screen as the driving level builds it: names, first visibility, the right-handed
// references, modal panels that shield the controls, and the driving widgets feeding the bus's
// on-screen controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_hit_test.h"
#include "game/ads/ads_manager.h"
#include "game/level/first_level_hint.h"
#include "packages/mobileads/banner_overlay.h"
#include "packages/vehicle/controls_mobile.h"
#include "scenes/ads_service_object.h"
#include "scenes/play_screen.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::UiRect;
using vehicle::ControlMode;

// The step Frame hands to the world, so frame counts in the tests read as time: 30 frames are half
// a second, 120 are two seconds.
constexpr double kFrame = 1.0 / 60.0;
// The canvas at the fixture's 1920 x 1080 screen, where one canvas unit is one pixel. A test that
// resizes the screen has to read the canvas's own size instead of these.
constexpr float kWidth = 1920, kHeight = 1080;

// Null passes through this and both RectOf overloads, so the tables below can be built from a
// widget the scene did not set, and a test can then report it by name instead of crashing while
// the table is made.
GameObject* ObjectOf(engine::Component* c) { return c ? &c->Object() : nullptr; }
RectTransform* RectOf(GameObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }
RectTransform* RectOf(engine::Component* c) { return RectOf(ObjectOf(c)); }

// The comparisons are strict, so rects that merely share an edge do not overlap: one ending at x =
// 600 and one starting at x = 600 give 600 < 600, which is false, and count as apart.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

std::string Describe(const UiRect& r) {
    std::ostringstream out;  // not "(" + std::to_string(...): gcc 12 at -O2 warns falsely on that
    out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return out.str();
}

// Places `widget` at `reference` as the screen's controller does: anchors, pivot, then position.
void PlaceAt(RectTransform& widget, const RectTransform& reference) {
    // Anchors and pivot come first because both decide where PivotPosition lies. The size is not
    // copied, so a reference stands for its widget's rect only while the two are equally big,
    // which the mirror test checks.
    widget.SetAnchors(reference.anchorMin, reference.anchorMax);
    widget.pivot = reference.pivot;
    const engine::UiVec2 target = reference.PivotPosition();
    // Has to be read after the anchors and pivot have changed; an earlier reading would measure
    // the move from the old placement.
    const engine::UiVec2 now = widget.PivotPosition();
    // Shifts the offset by the distance still missing. With the target pivot at x = 1700, the
    // present one at 300 and an offset of -40, the new offset is -40 + 1400 = 1360.
    widget.anchoredPosition = {widget.anchoredPosition.x + target.x - now.x, widget.anchoredPosition.y + target.y - now.y};
}

// Builds the play screen anew in a world of its own for each test, with just the four services
// provided below and no level behind it. Tests reach the widgets through `w`, switch panels by
// hand and then read rects, hit tests or states. The screen starts under the loading cover, so a
// test that aims at the controls calls HideCovers first.
class PlayScreenTest : public ::testing::Test {
protected:
    // The services are declared before the world, which is given their addresses: members are
    // destroyed in reverse order, so the world goes first and does not outlive what it points to.
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::InputState input;
    engine::World world;
    // Raw pointers to the scene's objects and components, filled when the scene's builder runs
    // inside LoadSceneNow; they are good only as long as those objects live in `world`.
    scenes::PlayScreenWidgets w;
    // The control mode is static, shared by all tests of the process. It is read here, before a
    // test can change it, and the destructor puts it back so that no test's mode leaks into the
    // next.
    ControlMode savedMode = vehicle::MobileControls::Mode();

    PlayScreenTest() {
        // The builder gets nothing but the world, so the services have to be in it before the
        // scene is loaded.
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        world.ProvideService(&input);
        // The struct is copied out of the builder here; it is the tests' link to the widgets that
        // were made.
        world.RegisterScene("Play", [this](engine::World& wd) { w = scenes::BuildPlayScreen(wd); });
        world.LoadSceneNow("Play");
        Frame();
    }
    ~PlayScreenTest() override { vehicle::MobileControls::SetMode(savedMode); }

    // The step comes before BeginFrame so that a pointer or key a test has just set is still fresh
    // while the world steps. Begun anew first, the input would lose the press before a widget
    // could see it.
    void Frame() {
        world.Step(kFrame);
        input.BeginFrame();
    }

    // Walks the world's whole object list, in which hidden objects count too: the closed panels
    // are expected exactly once just like the visible ones.
    int CountNamed(const std::string& name) const {
        return static_cast<int>(std::count_if(world.Objects().begin(), world.Objects().end(),
                                              [&](const auto& o) { return o->Name() == name; }));
    }

    // The named objects and the struct's pointer to each.
    std::vector<std::pair<std::string, GameObject*>> NamedObjects() const {
        // Members that are rects or texts go through ObjectOf, so an unset one arrives as null
        // beside its name. The string is what the scene must call the object, which is not always
        // the member's name: LevelFailMessage sits on "LevelFailPanelMessageText".
        return {
            {"LoadingPanel", w.LoadingPanel}, {"PlayPanel", w.PlayPanel}, {"PausePanel", w.PausePanel},
            {"LevelFailPanel", w.LevelFailPanel}, {"TimeUpPanel", w.TimeUpPanel},
            {"LevelCompleteMainPanel", w.LevelCompleteMainPanel}, {"LevelCompletePanel", w.LevelCompletePanel},
            {"DoubleRewardPanel", w.DoubleRewardPanel}, {"FeedbackPanel", w.FeedbackPanel},
            {"MobileDragPanel", w.MobileDragPanel}, {"OpenGateButton", w.OpenGateButton},
            {"HeadlightButtonGlow", w.HeadlightButtonGlow}, {"RightSignalGlow", w.RightSignalGlow},
            {"LeftSignalGlow", w.LeftSignalGlow}, {"HazardLightGlow", w.HazardLightGlow}, {"DGlow", w.DGlow},
            {"NGlow", w.NGlow}, {"RGlow", w.RGlow}, {"Gear", w.Gear}, {"Gas", ObjectOf(w.Gas)},
            {"Brake", ObjectOf(w.Brake)}, {"RightButton", ObjectOf(w.RightButton)},
            {"LeftButton", ObjectOf(w.LeftButton)}, {"Steering", ObjectOf(w.Steering)},
            {"BrakePositionInTiltLeftControl", ObjectOf(w.BrakePositionInTiltLeftControl)},
            {"BrakePositionInTiltRightControl", ObjectOf(w.BrakePositionInTiltRightControl)},
            {"GasPositionInRightControl", ObjectOf(w.GasPositionInRightControl)},
            {"BrakePositionInRightControl", ObjectOf(w.BrakePositionInRightControl)},
            {"SteeringPositionInRightControl", ObjectOf(w.SteeringPositionInRightControl)},
            {"RightButtonPositionInRightControl", ObjectOf(w.RightButtonPositionInRightControl)},
            {"LeftButtonPositionInRightControl", ObjectOf(w.LeftButtonPositionInRightControl)},
            {"GearPositionInRightControl", ObjectOf(w.GearPositionInRightControl)},
            {"TimeText", ObjectOf(w.TimeText)}, {"RewardText", ObjectOf(w.RewardText)},
            {"RewardTextOnRewardPanel", ObjectOf(w.RewardTextOnRewardPanel)},
            {"DoubleRewardTextOnRewardPanel", ObjectOf(w.DoubleRewardTextOnRewardPanel)},
            {"ExtraTimePanel", w.ExtraTimePanel}, {"ContinueButtonOnETPanel", ObjectOf(w.ContinueButtonOnETPanel)},
            {"TimerOnYesButton", ObjectOf(w.TimerOnYesButton)},
            {"LevelFailPanelMessageText", ObjectOf(w.LevelFailMessage)},
        };
    }

    // Every button of the screen with its object's name.
    std::vector<std::pair<std::string, engine::Button*>> Buttons() const {
        // Some buttons share an object with a rect in NamedObjects: GasButton sits on "Gas",
        // LeftSteerButton on "LeftButton", DoorButton on "OpenGateButton". As each name may occur
        // once only, button and rect have to be on the same object.
        return {
            {"OpenGateButton", w.DoorButton}, {"ContinueButtonOnETPanel", w.ContinueButtonOnETPanel},
            {"NoButtonOnETPanel", w.NoButtonOnETPanel}, {"PauseButton", w.PauseButton},
            {"ResumeButton", w.ResumeButton}, {"ReplayButtonOnPausePanel", w.ReplayButtonOnPausePanel},
            {"HomeButtonOnPausePanel", w.HomeButtonOnPausePanel},
            {"ReplayButtonOnTimeUpPanel", w.ReplayButtonOnTimeUpPanel},
            {"HomeButtonOnTimeUpPanel", w.HomeButtonOnTimeUpPanel}, {"ReplayButtonOnFailPanel", w.ReplayButtonOnFailPanel},
            {"HomeButtonOnFailPanel", w.HomeButtonOnFailPanel},
            {"ReplayButtonOnCompletePanel", w.ReplayButtonOnCompletePanel},
            {"HomeButtonOnCompletePanel", w.HomeButtonOnCompletePanel}, {"NextLevelButton", w.NextLevelButton},
            {"DoubleRewardButton", w.DoubleRewardButton}, {"CloseDoubleRewardButton", w.CloseDoubleRewardButton},
            {"RateUsButton", w.RateUsButton}, {"CloseFeedbackButton", w.CloseFeedbackButton},
            {"HeadlightButton", w.HeadlightButton}, {"CameraButton", w.CameraButton}, {"HornButton", w.HornButton},
            {"GearDButton", w.GearDButton}, {"GearNButton", w.GearNButton}, {"GearRButton", w.GearRButton},
            {"LeftSignalButton", w.LeftSignalButton}, {"RightSignalButton", w.RightSignalButton},
            {"HazardLightButton", w.HazardLightButton}, {"Gas", w.GasButton}, {"Brake", w.BrakeButton},
            {"LeftButton", w.LeftSteerButton}, {"RightButton", w.RightSteerButton},
        };
    }

    // The full-screen panels that must keep taps from the controls.
    std::vector<GameObject*> Modals() const {
        // The complete screen is listed by its main panel alone; its two cards, DoubleRewardPanel
        // and LevelCompletePanel, are switched separately by the tests that need them.
        return {w.LoadingPanel,  w.PausePanel,           w.ExtraTimePanel, w.TimeUpPanel,
                w.LevelFailPanel, w.LevelCompleteMainPanel, w.FeedbackPanel};
    }

    // Also takes away the loading cover, which is up when the fixture is ready and would otherwise
    // catch each hit test and pointer press.
    void HideCovers() {
        for (GameObject* modal : Modals()) modal->SetActive(false);
    }

    // In window pixels with y down, the space that pointer events and HitTestUi use. Rect()
    // answers in canvas units with y up, so the two must not be mixed.
    engine::UiVec2 CentreOf(const engine::Component& c) const { return RectOf(&c.Object())->ScreenCenter(); }

    // A placement of the driving controls: a control type and a side.
    struct Layout {
        // Used only to label failures through SCOPED_TRACE.
        const char* name;
        ControlMode mode;
        bool right;
    };
    // Three control types times two sides. The tests run through them in one world, so a left
    // layout follows a right one and relies on ApplyLayout to undo the earlier moves.
    static constexpr Layout kLayouts[] = {
        {"touch left", ControlMode::TouchButtons, false}, {"touch right", ControlMode::TouchButtons, true},
        {"wheel left", ControlMode::SteeringWheel, false}, {"wheel right", ControlMode::SteeringWheel, true},
        {"tilt left", ControlMode::Tilt, false},           {"tilt right", ControlMode::Tilt, true},
    };

    // The scene's own placements of the movable widgets, before any layout moved them.
    struct Saved {
        // No size is kept, because PlaceAt changes only anchors, pivot and offset.
        RectTransform* rect;
        engine::UiVec2 anchorMin, anchorMax, pivot, position;
    };
    // Filled once, by the first ApplyLayout of a test, and from then on also the list of movable
    // widgets. Anchors and offsets are relative to the parent, so the record stays good when the
    // window changes shape.
    std::vector<Saved> saved_;

    // Lays the controls out as the screen's controller does for `layout` (from the scene's own
    // placements) and returns the movable widgets that show.
    std::vector<RectTransform*> ApplyLayout(const Layout& layout) {
        // `w` holds the gear stick as an object, unlike the other movable widgets, so its rect is
        // looked up.
        RectTransform* gear = RectOf(w.Gear);
        // Recorded on the first call only, before anything has moved. A record taken on a later
        // call would keep the previous layout's places as if they were the scene's own.
        if (saved_.empty())
            for (RectTransform* r : {w.Gas, w.Brake, w.LeftButton, w.RightButton, w.Steering, gear})
                saved_.push_back({r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition});
        // Needed by the left layouts above all: "wheel left" comes after "touch right" and places
        // nothing itself, so without this reset its gas, brake and wheel would still stand on the
        // other side.
        for (const Saved& s : saved_) {
            s.rect->SetAnchors(s.anchorMin, s.anchorMax);
            s.rect->pivot = s.pivot;
            s.rect->anchoredPosition = s.position;
        }
        // Decides which widgets are active for the mode. It does not depend on the side; the
        // placements below only move things.
        scenes::ShowDrivingWidgetsFor(w, layout.mode);
        // The scene is built left-handed, so only the right side needs all its widgets moved.
        if (layout.right) {
            PlaceAt(*w.Gas, *w.GasPositionInRightControl);
            PlaceAt(*gear, *w.GearPositionInRightControl);
            // With tilt neither the wheel nor the arrows show, and the brake has a reference of
            // its own for each side.
            if (layout.mode == ControlMode::Tilt) {
                PlaceAt(*w.Brake, *w.BrakePositionInTiltRightControl);
            } else {
                // The wheel and the arrows are both moved although only one of them shows; the
                // hidden one is dropped from the result below.
                PlaceAt(*w.Brake, *w.BrakePositionInRightControl);
                PlaceAt(*w.Steering, *w.SteeringPositionInRightControl);
                PlaceAt(*w.LeftButton, *w.LeftButtonPositionInRightControl);
                PlaceAt(*w.RightButton, *w.RightButtonPositionInRightControl);
            }
        } else if (layout.mode == ControlMode::Tilt) {
            // The one widget that leaves the scene's own place in a left layout.
            PlaceAt(*w.Brake, *w.BrakePositionInTiltLeftControl);
        }
        // Asks ActiveInHierarchy, not ActiveSelf, so a widget under a hidden parent is left out as
        // well. The play panel therefore has to be on for a layout to be measured.
        std::vector<RectTransform*> shown;
        for (const Saved& s : saved_)
            if (s.rect->Object().ActiveInHierarchy()) shown.push_back(s.rect);
        return shown;
    }

    // The plates of the HUD: clock, next goal, speedometer, passengers aboard.
    std::vector<GameObject*> HudPlates() const {
        // Looked up by object name rather than through `w`, so renaming a plate in the scene means
        // changing it here too.
        return {world.FindObject("TimePlate", true), world.FindObject("ProgressPlate", true),
                world.FindObject("SpeedPlate", true), world.FindObject("PassengersPlate", true)};
    }
};

// Guards the link between the scene and the code that uses it: a struct pointer set to the wrong
// object, a missing one and a doubled name each fail with the name in the message.
TEST_F(PlayScreenTest, EveryNamedObjectExistsOnceUnderItsName) {
    for (const auto& [name, object] : NamedObjects()) {
        // ASSERT, as the next line dereferences the pointer; a null ends the test here instead of
        // crashing it.
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->Name(), name);
        EXPECT_EQ(CountNamed(name), 1) << name;
    }
    for (const auto& [name, button] : Buttons()) {
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->Object().Name(), name);
        EXPECT_EQ(CountNamed(name), 1) << name;
    }
    // The door button is held twice, as an object to show and hide and as a button to press, and
    // both have to mean the same thing.
    EXPECT_EQ(w.DoorButton, w.OpenGateButton->GetComponent<engine::Button>());
    // The layouts move these rects, so each must be its object's own RectTransform.
    for (RectTransform* widget : {w.Gas, w.Brake, w.LeftButton, w.RightButton, w.Steering})
        EXPECT_EQ(widget->Object().GetComponent<RectTransform>(), widget);
    EXPECT_NE(RectOf(w.Gear), nullptr) << "the gear stick's rect is what moves";
}

// Shown panels are checked with ActiveInHierarchy, which also needs their parents to be on. Hidden
// ones are checked by their own switch, so they cannot pass merely because something above them is
// off.
TEST_F(PlayScreenTest, StartsBehindTheLoadingCoverWithEveryModalHidden) {
    EXPECT_TRUE(w.LoadingPanel->ActiveInHierarchy());
    EXPECT_TRUE(w.PlayPanel->ActiveInHierarchy());
    EXPECT_TRUE(w.MobileDragPanel->ActiveInHierarchy());
    for (GameObject* hidden : {w.PausePanel, w.LevelFailPanel, w.TimeUpPanel, w.ExtraTimePanel,
                               w.LevelCompleteMainPanel, w.FeedbackPanel, w.OpenGateButton})
        EXPECT_FALSE(hidden->ActiveSelf()) << hidden->Name();
    // The complete screen opens on the double-reward offer.
    EXPECT_TRUE(w.DoubleRewardPanel->ActiveSelf());
    // With the main panel itself off, the cards' own switches are what tells which of them comes
    // up when it is turned on.
    EXPECT_FALSE(w.LevelCompletePanel->ActiveSelf());
    for (GameObject* glow : {w.HeadlightButtonGlow, w.RightSignalGlow, w.LeftSignalGlow, w.HazardLightGlow, w.DGlow,
                             w.NGlow, w.RGlow})
        EXPECT_FALSE(glow->ActiveSelf()) << glow->Name();
}

TEST_F(PlayScreenTest, TextsStartAtTheirFirstValues) {
    // Literal values, so a change of a label's starting text in the scene has to be made here as
    // well. The countdown starts as two digits, "05".
    const std::pair<engine::Text*, const char*> cases[] = {
        {w.TimeText, "00:00"}, {w.RewardText, "0"}, {w.RewardTextOnRewardPanel, "0"},
        {w.DoubleRewardTextOnRewardPanel, "0"}, {w.TimerOnYesButton, "05"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text->text, expected) << text->Object().Name();
    // The countdown stands on the Yes button.
    GameObject* parent = w.TimerOnYesButton->Object().Parent();
    while (parent && parent != &w.ContinueButtonOnETPanel->Object()) parent = parent->Parent();
    // The walk up the parents stops either at the Yes button or, above the topmost object, at
    // null; null therefore means the countdown is not inside the button.
    EXPECT_NE(parent, nullptr);
}

// Checks the references the right-handed layouts copy from. Each must be its widget's rect
// reflected about the middle of the canvas, with the same height above the bottom and the same
// size.
TEST_F(PlayScreenTest, RightHandedReferencesAreTheMirrorOfTheLeftHandedWidgets) {
    // The arrows trade places so that "left" stays on the left.
    const std::pair<RectTransform*, RectTransform*> cases[] = {
        {w.Gas, w.GasPositionInRightControl},
        {w.Brake, w.BrakePositionInRightControl},
        {w.Steering, w.SteeringPositionInRightControl},
        {w.RightButton, w.LeftButtonPositionInRightControl},
        {w.LeftButton, w.RightButtonPositionInRightControl},
        {RectOf(w.Gear), w.GearPositionInRightControl},
        {w.BrakePositionInTiltLeftControl, w.BrakePositionInTiltRightControl},
    };
    for (const auto& [widget, reference] : cases) {
        const UiRect a = widget->Rect(), b = reference->Rect();
        SCOPED_TRACE(widget->Object().Name() + " / " + reference->Object().Name());
        // The mirror's left edge is as far from the left as the widget's right edge is from the
        // right. A widget from x = 60 to 260 needs its reference at 1920 - 260 = 1660, ending at
        // 1860, again 60 from the edge.
        EXPECT_NEAR(b.x, kWidth - a.XMax(), 0.01f);
        EXPECT_NEAR(b.y, a.y, 0.01f);
        EXPECT_NEAR(b.width, a.width, 0.01f);
        EXPECT_NEAR(b.height, a.height, 0.01f);
        EXPECT_EQ(reference->Object().GetComponent<engine::Graphic>(), nullptr) << "references stay invisible";
        // Anchors are fractions of the parent's rect, so copying them from a reference gives the
        // same place only if both parents have the same rect.
        EXPECT_EQ(reference->ParentRect(), widget->ParentRect()) << "placed in the same parent as the widget";
    }
    // Mirroring alone would put the left arrow to the right of the other one. The crossed pairs in
    // the table avoid that, and this line checks the outcome directly.
    EXPECT_LT(w.LeftButtonPositionInRightControl->Rect().x, w.RightButtonPositionInRightControl->Rect().x);
    EXPECT_LT(w.Steering->Rect().XMax(), kWidth / 2) << "the scene itself is left-handed";
}

// Each placement of the controls, for every control type and side, keeps the shown driving
// widgets and the fixed buttons apart and on the canvas.
TEST_F(PlayScreenTest, NoLayoutPutsOneControlOverAnother) {
    // Only rects are compared, so the loading cover can stay up; it changes neither the places of
    // the widgets nor which of them are active.
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        // Starts with the movable widgets that show in this layout; the fixed buttons and the
        // plates are added to the same list. The door button is hidden at this point but has its
        // place checked all the same.
        std::vector<RectTransform*> shown = ApplyLayout(layout);
        for (engine::Button* b : {w.PauseButton, w.HeadlightButton, w.CameraButton, w.HornButton, w.LeftSignalButton,
                                  w.HazardLightButton, w.RightSignalButton, w.DoorButton})
            shown.push_back(RectOf(b));
        for (GameObject* plate : HudPlates()) shown.push_back(RectOf(plate));
        // Makes sure the layout really shows what its mode asks for, so an overlap cannot go
        // unnoticed because the widget was missing. For tilt both lines expect false.
        EXPECT_EQ(w.Steering->Object().ActiveInHierarchy(), layout.mode == ControlMode::SteeringWheel);
        EXPECT_EQ(w.LeftButton->Object().ActiveInHierarchy(), layout.mode == ControlMode::TouchButtons);
        // Starting j at i + 1 takes each pair once. Touch shows five movable widgets, which with
        // eight buttons and four plates makes 17 rects and 17 * 16 / 2 = 136 pairs.
        for (size_t i = 0; i < shown.size(); ++i) {
            const UiRect a = shown[i]->Rect();
            EXPECT_TRUE(a.XMin() >= 0 && a.YMin() >= 0 && a.XMax() <= kWidth && a.YMax() <= kHeight)
                << shown[i]->Object().Name() << " leaves the canvas: " << Describe(a);
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(a, shown[j]->Rect()))
                    << shown[i]->Object().Name() << " " << Describe(a) << " over " << shown[j]->Object().Name() << " "
                    << Describe(shown[j]->Rect());
        }
    }
}

// A lit glow draws over its button but lets the tap through to it.
TEST_F(PlayScreenTest, GlowsNeverTakeTheirButtonsTaps) {
    // With the loading cover still up, the hits below would land on it and not on the buttons.
    HideCovers();
    const std::pair<GameObject*, engine::Button*> cases[] = {
        {w.HeadlightButtonGlow, w.HeadlightButton}, {w.LeftSignalGlow, w.LeftSignalButton},
        {w.RightSignalGlow, w.RightSignalButton},   {w.HazardLightGlow, w.HazardLightButton},
        {w.DGlow, w.GearDButton},                   {w.NGlow, w.GearNButton},
        {w.RGlow, w.GearRButton},
    };
    for (const auto& [glow, button] : cases) {
        glow->SetActive(true);
        // As a child the glow moves with its button, which matters for the gear glows because the
        // layouts move the whole gear stick.
        EXPECT_TRUE(glow->IsChildOf(button->Object())) << glow->Name();
        const engine::UiHit hit = engine::HitTestUi(world, CentreOf(*button));
        // Two checks, because a glow that took the hit could still lead to its button as the
        // selectable, being the button's child. Comparing the struck object as well catches that
        // case.
        EXPECT_EQ(hit.selectable, button) << glow->Name();
        EXPECT_EQ(hit.object, &button->Object()) << glow->Name() << " is a hit target";
    }
}

TEST_F(PlayScreenTest, EveryButtonIsBigEnoughForAThumb) {
    for (const auto& [name, button] : Buttons()) {
        // Measured in canvas units. The big banner's 300 dp are 600 units, so two units make one
        // dp and the limit of 140 units is 70 dp.
        const UiRect r = RectOf(button)->Rect();
        EXPECT_GE(r.width, 140.0f) << name;
        EXPECT_GE(r.height, 140.0f) << name;
    }
}

// While a modal shows, a tap on any driving control lands on the modal.
TEST_F(PlayScreenTest, AModalPanelTakesEveryTapAimedAtTheControls) {
    // The door button starts hidden and the arrows show only with touch buttons, so both are
    // switched on first; a hidden control could not be hit and would prove nothing about the
    // modals.
    w.OpenGateButton->SetActive(true);
    scenes::ShowDrivingWidgetsFor(w, ControlMode::TouchButtons);
    const std::vector<engine::Button*> controls = {
        w.GasButton,   w.BrakeButton,     w.LeftSteerButton,  w.RightSteerButton, w.PauseButton,
        w.DoorButton,  w.HeadlightButton, w.CameraButton,     w.HornButton,       w.GearDButton,
        w.GearRButton, w.LeftSignalButton, w.HazardLightButton};
    // First the counter-check with no modal up. If a control could not be reached even then, the
    // second half would pass for the wrong reason.
    HideCovers();
    for (engine::Button* control : controls) {
        const engine::UiHit hit = engine::HitTestUi(world, CentreOf(*control));
        EXPECT_EQ(hit.selectable, control) << control->Object().Name() << " is reachable without a modal";
    }
    for (GameObject* modal : Modals()) {
        SCOPED_TRACE(modal->Name());
        // One modal at a time, so that a panel which lets taps through is not covered up by
        // another.
        HideCovers();
        modal->SetActive(true);
        // The panel must fill the canvas exactly, from (0, 0) to 1920 x 1080; a margin would leave
        // a strip where a tap gets past it.
        const UiRect r = RectOf(modal)->Rect();
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.width, kWidth);
        EXPECT_EQ(r.height, kHeight);
        // The image has to be on the panel's own object and be a raycast target. That is what
        // stops a tap beside the card, where there is no button to take it.
        auto* backdrop = modal->GetComponent<engine::Image>();
        ASSERT_NE(backdrop, nullptr);
        EXPECT_TRUE(backdrop->raycastTarget);
        for (engine::Button* control : controls) {
            const engine::UiHit hit = engine::HitTestUi(world, CentreOf(*control));
            // The hit object is dereferenced below, so finding nothing has to end the test here.
            ASSERT_NE(hit.object, nullptr) << control->Object().Name();
            EXPECT_NE(hit.selectable, control) << control->Object().Name();
            // The hit may be the backdrop itself or something on the card that happens to lie over
            // the control's place; both belong to the modal.
            EXPECT_TRUE(hit.object == modal || hit.object->IsChildOf(*modal))
                << control->Object().Name() << " hit " << hit.object->Name();
        }
    }
}

// A press through the real pointer path on each card's buttons reaches them (nothing of the
// screen lies over a card).
TEST_F(PlayScreenTest, TheButtonsOfEachShownPanelAreReachable) {
    // A panel together with the buttons that should be reachable as soon as it is switched on,
    // without any other change.
    struct PanelButtons {
        GameObject* panel;
        std::vector<engine::Button*> buttons;
    };
    const PanelButtons cases[] = {
        {w.PausePanel, {w.ResumeButton, w.ReplayButtonOnPausePanel, w.HomeButtonOnPausePanel}},
        {w.ExtraTimePanel, {w.ContinueButtonOnETPanel, w.NoButtonOnETPanel}},
        {w.TimeUpPanel, {w.ReplayButtonOnTimeUpPanel, w.HomeButtonOnTimeUpPanel}},
        {w.LevelFailPanel, {w.ReplayButtonOnFailPanel, w.HomeButtonOnFailPanel}},
        {w.LevelCompleteMainPanel, {w.DoubleRewardButton, w.CloseDoubleRewardButton}},
        {w.FeedbackPanel, {w.RateUsButton, w.CloseFeedbackButton}},
    };
    for (const PanelButtons& c : cases) {
        // Closes the panel of the case before, which might otherwise lie over this one.
        HideCovers();
        c.panel->SetActive(true);
        for (engine::Button* button : c.buttons)
            EXPECT_EQ(engine::HitTestUi(world, CentreOf(*button)).selectable, button) << button->Object().Name();
    }
    // The complete screen has two cards that take turns. The loop above met it with the
    // double-reward offer up; here the offer is swapped for the second card to reach its three
    // buttons.
    HideCovers();
    w.LevelCompleteMainPanel->SetActive(true);
    w.DoubleRewardPanel->SetActive(false);
    w.LevelCompletePanel->SetActive(true);
    for (engine::Button* button : {w.HomeButtonOnCompletePanel, w.ReplayButtonOnCompletePanel, w.NextLevelButton})
        EXPECT_EQ(engine::HitTestUi(world, CentreOf(*button)).selectable, button) << button->Object().Name();
}

// The end panels show the big banner, 300×250 dp (600×500 canvas units) in the bottom-left
// corner; no card may lie under it.
TEST_F(PlayScreenTest, NoCardLiesUnderTheBigBanner) {
    // As Overlap lets edges touch, a card may begin exactly at x = 600 or at y = 500.
    const UiRect banner{0.0f, 0.0f, 600.0f, 500.0f};  // canvas units, y up
    for (const char* name : {"PauseCard", "ExtraTimeCard", "TimeUpPanelCard", "LevelFailPanelCard", "DoubleRewardPanel",
                             "LevelCompletePanel", "FeedbackCard"}) {
        GameObject* card = world.FindObject(name, true);
        ASSERT_NE(card, nullptr) << name;
        const UiRect r = RectOf(card)->Rect();
        EXPECT_FALSE(Overlap(r, banner)) << name << " " << Describe(r);
        // Keeping clear of the banner pushes a card to the right, so its other edge is checked
        // too.
        EXPECT_LE(r.XMax(), 1920.0f) << name << " " << Describe(r);
    }
}

// Takes the default key map as the reference and checks it against itself, against the driving
// keys and against the two text columns of the pause card.
TEST_F(PlayScreenTest, ThePausePanelListsEveryKeyOfTheKeyMap) {
    std::set<scenes::PlayKeyAction> actions;
    std::set<engine::Key> keys;
    const std::vector<scenes::PlayKeyBinding> playKeys = scenes::PlayKeys(vehicle::KeyBindings::Defaults());
    for (const scenes::PlayKeyBinding& b : playKeys) {
        actions.insert(b.action);
        // insert reports false in `second` when the key is already in the set, so a key shared by
        // two bindings shows up at the second of them.
        EXPECT_TRUE(keys.insert(b.key).second) << b.label << " is bound twice";
        // A key that steers or drives must not also open the door or change the gear, as one press
        // would then do both.
        for (engine::Key driving : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D, engine::Key::Up,
                                    engine::Key::Down, engine::Key::Left, engine::Key::Right})
            EXPECT_NE(b.key, driving) << b.label << " is a driving key";
    }
    // A set, so two bindings for the same action count once and an action without a key makes the
    // number fall short.
    EXPECT_EQ(actions.size(), 6u) << "door, horn, headlights, camera, gear and pause each have a key";
    GameObject* names = world.FindObject("KeyNamesText", true);
    GameObject* what = world.FindObject("KeyActionsText", true);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(what, nullptr);
    ASSERT_TRUE(names->IsChildOf(*w.PausePanel));
    const std::string& keyText = names->GetComponent<engine::Text>()->text;
    const std::string& actionText = what->GetComponent<engine::Text>()->text;
    for (const scenes::PlayKeyBinding& b : playKeys) {
        EXPECT_NE(keyText.find(b.label), std::string::npos) << b.label;
        EXPECT_NE(actionText.find(scenes::PlayKeyActionName(b.action)), std::string::npos) << b.label;
    }
    // Keys and actions are two separate texts side by side, so only equal line breaks keep a key
    // next to its action. Six rows, for instance, need five breaks in each.
    EXPECT_EQ(std::count(keyText.begin(), keyText.end(), '\n'), std::count(actionText.begin(), actionText.end(), '\n'))
        << "the two columns keep line for line";
}

// The banners that can stand on the screen while the bus is driven or passengers board: the ad
// service's standing banner (index 0), shown from the loading screen on and never hidden. The
// big banner (index 1) is hidden as the level opens and shows only with the pause and end
// panels, whose cards keep clear of it (NoCardLiesUnderTheBigBanner).
std::vector<UiRect> BannersDuringPlay(engine::UiVec2 canvas) {
    // The ad service is built in a world of its own, so its objects do not mix with the screen
    // under test. Only its placement settings are read and the rect is worked out from them.
    engine::World adsWorld;
    const game::AdsManager& ads = scenes::BuildAdsService(adsWorld);
    std::vector<UiRect> rects;
    for (size_t index : {size_t{0}}) {
        // ADD_FAILURE and continue, since ASSERT macros return void and cannot be used in a
        // function that returns a value. The caller's check for an empty list then stops the test.
        if (index >= ads.bannerAd_Admob.size()) {
            ADD_FAILURE() << "no banner placement " << index;
            continue;
        }
        const game::Banner_Admob& banner = ads.bannerAd_Admob[index];
        const mobileads::BannerPlacement place =
            mobileads::PlaceBanner(banner.GetBannerAdSize(), banner.GetBannerPosition(), canvas);
        // The anchor picks the same relative point on the canvas and on the banner and lays one on
        // the other. With anchor (0.5, 1), a 1920 x 1080 canvas and a banner of 640 x 100 the
        // corner is (960 - 320, 1080 - 100) = (640, 980).
        const engine::UiVec2 at = engine::Scale(place.anchor, canvas) - engine::Scale(place.anchor, place.sizeUnits);
        rects.push_back({at.x, at.y, place.sizeUnits.x, place.sizeUnits.y});
    }
    // The rects are plain values, so they outlast the world; the `ads` reference does not and must
    // not be used after this.
    adsWorld.Shutdown();
    return rects;
}

// A window size in pixels. The cases below span the shapes from 5:4 (1280 x 1024) through 4:3 and
// 16:9 to the wide 2560 x 1080.
struct WindowCase {
    int width, height;
};
// The window shapes the menus are laid out for (MainMenuSceneTest).
constexpr WindowCase kWindows[] = {{1920, 1080}, {1280, 720}, {2560, 1080}, {1440, 1080}, {1280, 1024}, {800, 600}};

// At every window shape and every placement of the controls, no banner lies over the clock,
// the HUD, the pause button, the minimap or a control, and these keep apart on the canvas:
// while driving, and while passengers board (door button and HUD, the controls hidden).
TEST_F(PlayScreenTest, NoBannerCoversTheHudTheMinimapOrAControlAtAnyWindowShape) {
    HideCovers();
    for (const WindowCase& window : kWindows) {
        screen.widthPx = window.width;
        screen.heightPx = window.height;
        // The canvas follows the new screen size during a step; rects read before it would still
        // belong to the previous window.
        Frame();
        // Read afresh for each window, since canvas units and the 1920 x 1080 constants agree only
        // at the fixture's own size.
        const engine::UiVec2 canvas = RectOf(ObjectOf(w.canvas))->Size();
        const std::vector<UiRect> banners = BannersDuringPlay(canvas);
        // Without a banner the loop over them would have nothing to compare and the test would
        // pass empty.
        ASSERT_FALSE(banners.empty());
        const std::string where = std::to_string(window.width) + "x" + std::to_string(window.height);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(where + " " + layout.name);
            std::vector<RectTransform*> driving = ApplyLayout(layout);
            for (engine::Button* b : {w.PauseButton, w.HeadlightButton, w.CameraButton, w.HornButton, w.LeftSignalButton,
                                      w.HazardLightButton, w.RightSignalButton})
                driving.push_back(RectOf(b));
            // A separate list, because at a stop the door button stands on the screen without the
            // driving controls. The minimap and the plates are there in both states.
            std::vector<RectTransform*> boarding = {RectOf(w.DoorButton), w.MiniMapFrame};
            for (GameObject* plate : HudPlates()) {
                driving.push_back(RectOf(plate));
                boarding.push_back(RectOf(plate));
            }
            driving.push_back(w.MiniMapFrame);
            // Each state is checked only within itself. The pairs run as in the layout test, now
            // for six windows times six layouts.
            for (const auto* state : {&driving, &boarding}) {
                const std::vector<RectTransform*>& shown = *state;
                for (size_t i = 0; i < shown.size(); ++i) {
                    const UiRect a = shown[i]->Rect();
                    const std::string name = shown[i]->Object().Name();
                    EXPECT_TRUE(a.XMin() >= 0 && a.YMin() >= 0 && a.XMax() <= canvas.x && a.YMax() <= canvas.y)
                        << name << " leaves the canvas: " << Describe(a);
                    for (const UiRect& banner : banners)
                        EXPECT_FALSE(Overlap(a, banner)) << "the banner " << Describe(banner) << " covers " << name << " "
                                                         << Describe(a);
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(Overlap(a, shown[j]->Rect()))
                            << name << " " << Describe(a) << " over " << shown[j]->Object().Name() << " "
                            << Describe(shown[j]->Rect());
                }
            }
        }
    }
}

// The clock is on the HUD panel beside the driving controls (a stop hides those), and the HUD
// takes no tap: a drag on it still turns the camera.
TEST_F(PlayScreenTest, TheClockIsOnTheHudBesideTheDrivingControlsAndTheHudTakesNoTap) {
    HideCovers();
    ASSERT_NE(w.HudPanel, nullptr);
    // Turning a panel off hides all that is under it, so the clock can stay visible at a stop only
    // if neither it nor the HUD hangs below the play panel.
    EXPECT_TRUE(w.TimeText->Object().IsChildOf(*w.HudPanel));
    EXPECT_FALSE(w.TimeText->Object().IsChildOf(*w.PlayPanel));
    EXPECT_FALSE(w.HudPanel->IsChildOf(*w.PlayPanel));
    for (engine::Text* text : {w.SpeedText, w.GoalText, w.PassengersText}) {
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->Object().IsChildOf(*w.HudPanel)) << text->Object().Name();
    }
    w.PlayPanel->SetActive(false);  // as at a stop
    EXPECT_TRUE(w.TimeText->Object().ActiveInHierarchy());
    for (GameObject* plate : HudPlates()) {
        // The plate's centre is where its own image and labels would be struck first. The hit must
        // fall through all of them to the drag panel that turns the camera.
        const engine::UiHit hit = engine::HitTestUi(world, RectOf(plate)->ScreenCenter());
        EXPECT_EQ(hit.object, w.MobileDragPanel) << plate->Name() << " hit " << (hit.object ? hit.object->Name() : "nothing");
    }
}

// The HUD's and the hint card's labels, with the longest texts they take, keep on one line
// inside their rects (as the menu's labels do).
TEST_F(PlayScreenTest, EveryHudAndHintLabelFitsOnOneLineInItsRect) {
    w.TimeText->text = "00:00";
    w.SpeedText->text = "999";
    w.PassengersText->text = "Aboard 99/99";
    const std::vector<std::string> goals = {"Next: checkpoint 99 of 99", "Stop 10 of 10: boarding 10/10",
                                            "Next: stop 10 of 10", "Next: drop point"};
    // The last set mixes long key names, since the hint lines grow with the names of the keys put
    // into them.
    const std::vector<std::vector<std::string>> keyMaps = {{"W", "A", "S", "D", "E"},
                                                           {"Up", "Left", "Down", "Right", "Space"},
                                                           {"Enter", "Shift", "Space", "Tab", "F12"}};
    size_t checked = 0;
    // Measures the labels below `root` and adds them to `checked`. Empty labels are skipped
    // because they have no line to measure. A failing ASSERT leaves only this lambda, so the
    // remaining calls still run.
    auto check = [&](GameObject* root) {
        for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true)) {
            if (label->text.empty()) continue;
            const engine::TextLayout& layout = label->Layout();
            const engine::UiVec2 size = RectOf(label)->Size();
            ASSERT_FALSE(layout.lines.empty()) << label->Object().Name();
            EXPECT_EQ(layout.lines.size(), 1u) << label->Object().Name() << " '" << label->text << "' wraps";
            EXPECT_LE(layout.lines.front().width, size.x) << label->Object().Name() << " '" << label->text << "'";
            EXPECT_LE(layout.height, size.y) << label->Object().Name();
            ++checked;
        }
    };
    for (const std::string& goal : goals) {
        w.GoalText->text = goal;
        check(w.HudPanel);
    }
    // Three modes, three control types and three key maps make 27 fillings of the hint card.
    for (game::LevelMode mode : {game::LevelMode::Green, game::LevelMode::Snow, game::LevelMode::City})
        for (int32_t control : {0, 1, 2})
            for (const auto& keys : keyMaps) {
                const std::vector<std::string> lines = game::FirstLevelHint::HintLines(mode, control, keys);
                // Texts and labels are matched by index, so there must be as many of one as of the
                // other before the loop below.
                ASSERT_EQ(lines.size(), w.HintLines.size());
                for (size_t i = 0; i < lines.size(); ++i) w.HintLines[i]->text = lines[i];
                check(w.HintPanel);
            }
    check(w.PlayPanel);
    // Guards against `check` finding no labels, in which case nothing above would have been
    // measured.
    EXPECT_GE(checked, 100u);

    // A line too long for its rect (key names longer than today's, on a line narrowed here)
    // shrinks until it fits; one that fits keeps the card's size.
    engine::Text& keysLine = *w.HintLines[1];
    // Kept before anything shrinks; it is passed to FitOnOneLine as the size to return to when the
    // line has room.
    const float cardSize = keysLine.fontSize;
    keysLine.text = game::FirstLevelHint::HintLines(game::LevelMode::City, 1, {"Backspace", "Shift", "Enter", "Space", "Tab"})[1];
    // The label gets its width from the object above it, so it is the parent that is narrowed here
    // and widened again below.
    RectTransform& line = *RectOf(keysLine.Object().Parent());
    const engine::UiVec2 width = line.sizeDelta;
    line.sizeDelta.x = 900;
    // Makes sure the text really wraps at the card's size; otherwise the shrinking below would
    // have nothing to do.
    EXPECT_GT(keysLine.Layout().lines.size(), 1u) << "too long for the narrowed line";
    game::FirstLevelHint::FitOnOneLine(keysLine, cardSize);
    EXPECT_LT(keysLine.fontSize, cardSize);
    // The text must still be readable: fitting may not take the font below 24.
    EXPECT_GE(keysLine.fontSize, 24.0f);
    EXPECT_EQ(keysLine.Layout().lines.size(), 1u);
    line.sizeDelta = width;
    // The second call starts with the small font and the full width. It has to grow the text back
    // to the card's size, not just leave alone what already fits.
    game::FirstLevelHint::FitOnOneLine(keysLine, cardSize);
    EXPECT_EQ(keysLine.fontSize, cardSize);
}

// The driving widgets wired to a bus's on-screen controls.
class DrivingWidgetsTest : public PlayScreenTest {
protected:
    // Not owned: the component lives on the "Bus" object in the world, and the pointer dangles
    // once that object is destroyed.
    vehicle::MobileControls* controls = nullptr;

    DrivingWidgetsTest() {
        // The base fixture has already built the screen, so only the bus side is missing: an
        // object that carries nothing but the controls, with no vehicle or physics.
        controls = &world.CreateObject("Bus").AddComponent<vehicle::MobileControls>();
        scenes::BindDrivingWidgets(w, *controls);
        // Presses in these tests travel through the input and have to reach the widgets, which the
        // loading cover would prevent.
        HideCovers();
        Frame();
    }

    // `at` is in window pixels, as CentreOf gives it. The id stands for the finger, so presses
    // with different ids can be down together. The frame that follows is what lets the widgets see
    // the press.
    void Press(engine::UiVec2 at, int64_t id = 1) {
        input.PointerDown(id, at.x, at.y);
        Frame();
    }
    // Takes the id the press was made with; any other would leave that finger down.
    void Release(engine::UiVec2 at, int64_t id = 1) {
        input.PointerUp(id, at.x, at.y);
        Frame();
    }
};

TEST_F(DrivingWidgetsTest, PedalsAndArrowsHoldTheControlsButtonsWhilePressed) {
    // Arrows show only in this mode, and a hidden one could not be pressed. The mode is set
    // explicitly because it may be anything when the test starts.
    vehicle::MobileControls::SetMode(ControlMode::TouchButtons);
    Frame();
    using Touch = vehicle::TouchButtonsLogic::Button;
    const std::pair<engine::Button*, Touch> cases[] = {
        {w.GasButton, Touch::Gas},
        {w.BrakeButton, Touch::Brake},
        {w.LeftSteerButton, Touch::Left},
        {w.RightSteerButton, Touch::Right},
    };
    for (const auto& [widget, button] : cases) {
        SCOPED_TRACE(widget->Object().Name());
        const engine::UiVec2 at = CentreOf(*widget);
        Press(at);
        EXPECT_TRUE(controls->Buttons().IsHeld(button));
        Release(at);
        EXPECT_FALSE(controls->Buttons().IsHeld(button));
    }
    // Two fingers: gas and left arrow at once, and both reach the bus.
    Press(CentreOf(*w.GasButton), 1);
    Press(CentreOf(*w.LeftSteerButton), 2);
    // Half a second with both fingers down, since the driving values build up over frames rather
    // than jumping to full.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(controls->Current().throttle, 0.5f);
    // Steering to the left is negative.
    EXPECT_LT(controls->Current().steering, -0.1f);
    // Both fingers go up before the next part, so a gas pedal still held from here cannot be
    // mistaken for one pressed through the panel.
    Release(CentreOf(*w.GasButton), 1);
    Release(CentreOf(*w.LeftSteerButton), 2);

    // Under the pause panel the pedal takes nothing.
    w.PausePanel->SetActive(true);
    Press(CentreOf(*w.GasButton));
    EXPECT_FALSE(controls->Buttons().IsHeld(Touch::Gas));
    Release(CentreOf(*w.GasButton));
}

TEST_F(DrivingWidgetsTest, TheModeDecidesWhichSteeringWidgetsShow) {
    struct Case {
        ControlMode mode;
        bool arrows, wheel;
    };
    // The wheel comes first and again last, so it also has to come back after the other modes have
    // hidden it.
    const Case cases[] = {
        {ControlMode::SteeringWheel, false, true},
        {ControlMode::Tilt, false, false},
        {ControlMode::TouchButtons, true, false},
        {ControlMode::SteeringWheel, false, true},
    };
    for (const Case& c : cases) {
        vehicle::MobileControls::SetMode(c.mode);
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Checked with no frame in between: changing the mode swaps the widgets at once.
        EXPECT_EQ(w.LeftButton->Object().ActiveSelf(), c.arrows);
        EXPECT_EQ(w.RightButton->Object().ActiveSelf(), c.arrows);
        EXPECT_EQ(w.Steering->Object().ActiveSelf(), c.wheel);
        EXPECT_TRUE(w.Gas->Object().ActiveSelf());
        EXPECT_TRUE(w.Brake->Object().ActiveSelf());
        EXPECT_TRUE(w.Gear->ActiveSelf());
    }
}

TEST_F(DrivingWidgetsTest, TheWheelIsGrabbedWhereItIsDrawnAndTurnsItsImage) {
    vehicle::MobileControls::SetMode(ControlMode::SteeringWheel);
    Frame();
    const engine::UiVec2 centre = w.Steering->ScreenCenter();
    const auto& settings = controls->Wheel().GetSettings();
    // The wheel's logic works in window pixels on its own circle, so centre and radius must match
    // the drawn image, or a touch on the picture would miss the circle.
    EXPECT_FLOAT_EQ(settings.centreX, centre.x);
    EXPECT_FLOAT_EQ(settings.centreY, centre.y);
    EXPECT_FLOAT_EQ(settings.radius, 200.0f);

    // From the top of the rim a quarter turn clockwise (window y down).
    const engine::UiVec2 top{centre.x, centre.y - 150}, right{centre.x + 150, centre.y};
    input.PointerDown(1, top.x, top.y);
    Frame();
    ASSERT_TRUE(controls->Wheel().IsHeld());
    // Nine steps of 10 degrees along the circle. At the ninth, sin is 1 and cos is 0, which puts
    // the finger at (centre.x + 150, centre.y), the point called `right`.
    for (int step = 1; step <= 9; ++step) {
        const float a = static_cast<float>(step) * 10.0f * 3.14159265f / 180.0f;
        input.PointerMove(1, centre.x + 150 * std::sin(a), centre.y - 150 * std::cos(a));
        Frame();
    }
    EXPECT_NEAR(controls->Wheel().Angle(), 90.0f, 0.5f);
    // One more frame before the corners are read, so the image has taken on the angle the logic
    // has reached.
    Frame();
    // The image's top-left corner has gone round to the top right.
    const auto corners = w.Steering->CanvasCorners();
    const UiRect box = w.Steering->Rect();
    // Corner 1 is the top left of the upright image, while Rect() stays unturned. A quarter turn
    // clockwise takes a corner at (-100, 100) from the pivot to (100, 100), which is the box's top
    // right with y up.
    EXPECT_NEAR(corners[1].x, box.XMax(), 1.0f);
    EXPECT_NEAR(corners[1].y, box.YMax(), 1.0f);
    EXPECT_GT(controls->Current().steering, 0.1f);
    input.PointerUp(1, right.x, right.y);
    Frame();

    // Under a panel, and hidden with the driving controls, it cannot be grabbed.
    for (int i = 0; i < 120; ++i) Frame();
    // The panel is up for a frame before the press, so the press meets a wheel that is already
    // covered.
    w.PausePanel->SetActive(true);
    Frame();
    Press(top);
    EXPECT_FALSE(controls->Wheel().IsHeld()) << "under the pause panel";
    Release(top);
    w.PausePanel->SetActive(false);
    // Now nothing covers the wheel; it is out of reach only because the driving controls are off.
    w.PlayPanel->SetActive(false);
    Frame();
    Press(top);
    EXPECT_FALSE(controls->Wheel().IsHeld()) << "with the driving controls hidden";
    Release(top);
    w.PlayPanel->SetActive(true);
    Frame();
    // The same point works again, which shows that the two refusals came from the panel and the
    // hidden controls and not from a badly chosen place.
    Press(top);
    EXPECT_TRUE(controls->Wheel().IsHeld()) << "shown again";
    Release(top);
}

TEST_F(DrivingWidgetsTest, TheWheelsImageFollowsTheSteeringKeys) {
    vehicle::MobileControls::SetMode(ControlMode::SteeringWheel);
    Frame();
    // The image's turn, degrees clockwise on screen (the canvas turns counter-clockwise).
    const auto shownTurn = [&] {
        // Turns the unit x axis by the image's rotation and reads its angle back. A quarter turn
        // clockwise gives (0, -1), whose atan2 is -90 degrees, negated to 90.
        const engine::Vec3 x = w.Steering->Object().LocalRotation().Rotate({1, 0, 0});
        return -std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
    };
    // Turns a steering value between -1 and 1 into degrees: a maxAngle of 450, say, would make a
    // steering of 0.1 a turn of 45.
    const float maxAngle = controls->Wheel().GetSettings().maxAngle;
    struct Case {
        engine::Key key;
        float sign;  // of the steering: right is clockwise
    };
    for (const Case& c : {Case{engine::Key::Right, 1.0f}, Case{engine::Key::Left, -1.0f}}) {
        SCOPED_TRACE(c.sign > 0 ? "right" : "left");
        input.SetKey(c.key, true);
        for (int i = 0; i < 10; ++i) Frame();  // part way up the ramp: less than a quarter of the wheel's turn
        const float steering = controls->Current().steering;
        // The key must already have had an effect, or the comparison below would hold for an image
        // that stands still. The upper limit keeps the turn well within the half circle atan2 can
        // tell apart.
        ASSERT_GT(c.sign * steering, 0.02f);
        ASSERT_LT(c.sign * steering * maxAngle, 90.0f);
        // The image may lag the steering slightly, so a twentieth of the full turn is allowed.
        EXPECT_NEAR(shownTurn(), steering * maxAngle, 0.05f * maxAngle) << "the image did not turn with the key";
        input.SetKey(c.key, false);
        // Two seconds for the steering to come back to the middle after the key is let go.
        for (int i = 0; i < 120; ++i) Frame();
        EXPECT_NEAR(shownTurn(), 0.0f, 0.5f) << "not upright again once the key is let go";
        // Turning the image by key must not count as a grab of the wheel.
        EXPECT_FALSE(controls->Wheel().IsHeld());
    }
}

TEST_F(DrivingWidgetsTest, ThePedalsDoNothingOnceTheControlsAreGone) {
    controls->Object().Destroy();
    // Lets the destruction take effect before the pedal is pressed; `controls` must not be used
    // from here on.
    Frame();
    // Nothing is asserted about the press itself: the point is that the bound pedal can be pressed
    // and let go with no controls behind it.
    Press(CentreOf(*w.GasButton));
    Release(CentreOf(*w.GasButton));
    // The mode is static and needs no component, so swapping the widgets has to work without the
    // bus too.
    vehicle::MobileControls::SetMode(ControlMode::TouchButtons);
    EXPECT_TRUE(w.LeftButton->Object().ActiveSelf()) << "the mode still swaps the widgets";
}

}  // namespace
