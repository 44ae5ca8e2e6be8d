// The settings panel of the main menu: the highlights and ticks drawn from the store, each choice
// stored and applied, the tick boxes' toggles and the camera-distance slider.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_find.h"
#include "game/state/game_manager.h"
#include "main_menu_fixture.h"
#include "packages/vehicle/controls_mobile.h"

namespace {

using test::MainMenuFixture;
using vehicle::ControlMode;
using vehicle::MobileControls;

// Every test works through members of the base fixture (menu, store, renderer) and reads a
// highlight row as one digit, so what is drawn can be compared directly with the number in the
// store.
class MainMenuSettingsTest : public MainMenuFixture {
protected:
    // The control mode is global: every test leaves it as it found it.
    ControlMode modeBefore = MobileControls::Mode();
    // Restoring in the destructor also covers a test that a failed ASSERT ends early. It runs
    // before the base fixture is torn down.
    ~MainMenuSettingsTest() override { MobileControls::SetMode(modeBefore); }

    // Opens the menu with the renderer and the control mode set as an earlier visit left them,
    // then draws the settings as the menu's creation does.
    game::MainMenu& Open(int qualityBefore = 2, ControlMode controlBefore = ControlMode::TouchButtons) {
        // The order matters: the menu must exist first, and the quality and mode are set after its
        // creation so that creation cannot overwrite them. SetDefaultSettings then reads the store
        // again. A value it does not apply stays as given here, which is how a test tells
        // "applied" from "left alone".
        game::MainMenu& m = OpenMenu();
        renderer->SetQuality(qualityBefore);
        MobileControls::SetMode(controlBefore);
        m.SetDefaultSettings();
        return m;
    }
    // Which highlight of a row shows, as "0", "1", "2", or "" when none or several do.
    static std::string Chosen(std::initializer_list<engine::Ref<engine::GameObject>> row) {
        // Collects the index of each lit highlight. With only the second lit the result is "1";
        // with the first two lit it is "01", two characters long, and so "" is returned. The
        // length check needs single-digit indexes, which holds for rows of up to ten.
        std::string chosen;
        int index = 0;
        for (const auto& glow : row) {
            if (ShownSelf(glow)) chosen += std::to_string(index);
            ++index;
        }
        return chosen.size() == 1 ? chosen : "";
    }
    // Off comes before on, so the digit equals the stored GameSound value: 0 for off, 1 for on.
    // The rows below follow their keys in the same way, and reordering one would break the
    // comparisons.
    std::string Sound() const { return Chosen({menu->SoundOffGlow, menu->SoundOnGlow}); }
    std::string Control() const { return Chosen({menu->TouchControlGlow, menu->SteeringControlGlow, menu->TiltControlGlow}); }
    std::string Side() const { return Chosen({menu->LeftControlGlow, menu->RightControlGlow}); }
    std::string Quality() const { return Chosen({menu->LowGlow, menu->MediumGlow, menu->HighGlow}); }
    // Reads the open store, so it also sees values not yet saved, unlike StoredInt, which shows
    // what has reached the file. The -999 stands for a missing key and lies outside every option.
    int32_t InMemory(const char* key) { return store->GetInt(key, -999); }
};

TEST_F(MainMenuSettingsTest, FreshInstallShowsTheDefaultsAndAppliesThem) {
    // Both starting values differ from the defaults (quality 1, steering wheel), so the last two
    // checks can pass only if the defaults were really applied.
    Open(2, ControlMode::TouchButtons);
    EXPECT_EQ(Sound(), "1");
    EXPECT_EQ(Control(), "1");
    EXPECT_EQ(Side(), "0");
    EXPECT_EQ(Quality(), "1");
    EXPECT_FLOAT_EQ(menu->CameraFarSlider->Value(), 250.0f);
    EXPECT_TRUE(ShownSelf(menu->TrafficTick));
    EXPECT_FALSE(ShownSelf(menu->MapTick));
    EXPECT_FALSE(ShownSelf(menu->ArrowTick));
    EXPECT_EQ(MobileControls::Mode(), ControlMode::SteeringWheel);
    EXPECT_EQ(renderer->Quality().level, 1);
}

TEST_F(MainMenuSettingsTest, StoredChoicesAreShownAndApplied) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("GameSound", 0);
        s.SetInt("ControlType", 2);
        s.SetInt("ControlSide", 1);
        s.SetInt("Graphics", 0);
        s.SetInt("CameraFar", 612);
        s.SetInt("Traffic", 0);
        s.SetInt("MiniMap", 1);
        s.SetInt("Arrow", 5);  // the arrow shows for any value but 0
    });
    // Again neither argument matches the seeded choice (quality 0, tilt), so a menu that only drew
    // the highlights would fail the mode and quality checks.
    Open(1, ControlMode::SteeringWheel);
    EXPECT_EQ(Sound(), "0");
    EXPECT_EQ(Control(), "2");
    EXPECT_EQ(Side(), "1");
    EXPECT_EQ(Quality(), "0");
    EXPECT_FLOAT_EQ(menu->CameraFarSlider->Value(), 612.0f);
    EXPECT_FALSE(ShownSelf(menu->TrafficTick));
    EXPECT_TRUE(ShownSelf(menu->MapTick));
    EXPECT_TRUE(ShownSelf(menu->ArrowTick));
    EXPECT_EQ(MobileControls::Mode(), ControlMode::Tilt);
    EXPECT_EQ(renderer->Quality().level, 0);
}

TEST_F(MainMenuSettingsTest, StoredValuesOutsideTheOptionsLeaveTheSceneAsItWasAndApplyNothing) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("GameSound", 3);
        s.SetInt("ControlType", 7);
        s.SetInt("ControlSide", -1);
        s.SetInt("Graphics", 9);
        s.SetInt("Traffic", 2);
        s.SetInt("CameraFar", 5000);
    });
    // Quality 2 and touch buttons are valid values that the seeded 9 and 7 must not replace; the
    // checks below expect exactly these two back.
    Open(2, ControlMode::TouchButtons);
    EXPECT_EQ(Sound(), "") << "the scene builds every highlight hidden";
    EXPECT_EQ(Control(), "");
    EXPECT_EQ(Side(), "");
    EXPECT_EQ(Quality(), "");
    EXPECT_EQ(MobileControls::Mode(), ControlMode::TouchButtons);
    EXPECT_EQ(renderer->Quality().level, 2);
    EXPECT_FALSE(ShownSelf(menu->TrafficTick));
    // The camera distance is the exception among the stray values: 5000 is cut to the slider's
    // maximum of 1000 rather than ignored.
    EXPECT_FLOAT_EQ(menu->CameraFarSlider->Value(), 1000.0f);
    EXPECT_EQ(InMemory("CameraFar"), 1000) << "the slider stores its value back, within its range";

    // The toggle swaps 0 and 1 only. A stored 2 is neither, so both the file and the tick stay as
    // they were.
    menu->SetTraffic();
    EXPECT_EQ(StoredInt("Traffic"), 2) << "a stray stored value is not toggled";
    EXPECT_FALSE(ShownSelf(menu->TrafficTick));
}

// One tick box with its starting value. The value must be 0 or 1, because the test computes the
// opposite as 1 minus it.
struct ToggleCase {
    const char* name;
    const char* key;
    int32_t before;
    const char* handler;  // the tick box's button, found as a script finds it
    int tick;             // 0 TrafficTick, 1 MapTick, 2 ArrowTick
};

// WithParamInterface adds only the parameter to a class that is already a test fixture;
// TestWithParam would bring in a second Test base.
class MainMenuToggleTest : public MainMenuSettingsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(MainMenuToggleTest, PressingTwiceRestoresTheStoredValue) {
    const ToggleCase& c = GetParam();
    // Seeding comes before Open because the menu draws its ticks from the store while it is being
    // opened.
    Seed([&](engine::KeyValueStore& s) { s.SetInt(c.key, c.before); });
    Open();
    menu->OnSettingsClick();
    // The order must match the numbers in ToggleCase::tick.
    const engine::Ref<engine::GameObject> ticks[] = {menu->TrafficTick, menu->MapTick, menu->ArrowTick};
    const auto& tick = ticks[c.tick];
    engine::Button* box = engine::FindButtonByHandler(*world, c.handler, "");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(ShownSelf(tick), c.before == 1);
    ASSERT_TRUE(box->Click());
    // With a starting value of 1 the first press stores 0 and hides the tick; the second press
    // stores 1 and shows it again.
    EXPECT_EQ(StoredInt(c.key), 1 - c.before) << "stored and saved at once";
    EXPECT_EQ(ShownSelf(tick), c.before == 0);
    ASSERT_TRUE(box->Click());
    EXPECT_EQ(StoredInt(c.key), c.before);
    EXPECT_EQ(ShownSelf(tick), c.before == 1);
}

// The last argument names each case after its first field, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    TickBoxes, MainMenuToggleTest,
    ::testing::Values(ToggleCase{"TrafficOn", "Traffic", 1, "SetTraffic", 0},
                      ToggleCase{"TrafficOff", "Traffic", 0, "SetTraffic", 0},
                      ToggleCase{"MiniMapOff", "MiniMap", 0, "SetMiniMap", 1},
                      ToggleCase{"MiniMapOn", "MiniMap", 1, "SetMiniMap", 1},
                      ToggleCase{"ArrowOff", "Arrow", 0, "SetArrow", 2},
                      ToggleCase{"ArrowOn", "Arrow", 1, "SetArrow", 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainMenuSettingsTest, ControlTypeStoresTheMenusNumbersAndSwitchesThePackagesMode) {
    Open();
    struct Step {
        int32_t choice;
        ControlMode mode;
        const char* glow;
    };
    // A fresh store opens on choice 1, so going 2, 1, 0 makes every step a real change, and none
    // can pass on a leftover value.
    for (const Step& step : {Step{2, ControlMode::Tilt, "2"}, Step{1, ControlMode::SteeringWheel, "1"},
                             Step{0, ControlMode::TouchButtons, "0"}}) {
        menu->SetControl(step.choice);
        EXPECT_EQ(StoredInt("ControlType"), step.choice);
        EXPECT_EQ(MobileControls::Mode(), step.mode) << step.choice;
        EXPECT_EQ(Control(), step.glow);
    }
    // 3 is the first number past the valid choices. The store, the mode and the highlight must all
    // keep the 0 set by the last step.
    menu->SetControl(3);
    EXPECT_EQ(StoredInt("ControlType"), 0) << "an unknown choice changes nothing";
    EXPECT_EQ(MobileControls::Mode(), ControlMode::TouchButtons);
    EXPECT_EQ(Control(), "0");
}

TEST_F(MainMenuSettingsTest, SoundSideAndQualityAreStoredAndTakeEffect) {
    Open();
    // Sound is on in a fresh store, so muting first makes both calls change something.
    menu->SetSound(0);
    EXPECT_EQ(StoredInt("GameSound"), 0);
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f) << "muted at once";
    EXPECT_EQ(Sound(), "0");
    menu->SetSound(1);
    EXPECT_EQ(StoredInt("GameSound"), 1);
    EXPECT_FLOAT_EQ(audio.Volume(), 1.0f);
    EXPECT_EQ(Sound(), "1");

    menu->SetControlSide(1);
    EXPECT_EQ(StoredInt("ControlSide"), 1);
    EXPECT_EQ(Side(), "1");
    // 2 is one past the last side, so the 1 stored just before must survive.
    menu->SetControlSide(2);
    EXPECT_EQ(StoredInt("ControlSide"), 1);
    EXPECT_EQ(Side(), "1");

    menu->SetQuality(2);
    EXPECT_EQ(StoredInt("Graphics"), 2);
    EXPECT_EQ(renderer->Quality().level, 2);
    EXPECT_EQ(Quality(), "2");
    // This tries the lower end: a negative level must reach neither the store nor the renderer.
    menu->SetQuality(-1);
    EXPECT_EQ(StoredInt("Graphics"), 2);
    EXPECT_EQ(renderer->Quality().level, 2);
}

TEST_F(MainMenuSettingsTest, CameraSliderStoresTheFloorWithinItsRangeWithoutASave) {
    Open();
    engine::Slider& slider = *menu->CameraFarSlider;
    EXPECT_FLOAT_EQ(slider.MinValue(), 100.0f);
    EXPECT_FLOAT_EQ(slider.MaxValue(), 1000.0f);
    struct Case {
        float set;
        int32_t stored;
    };
    // 612.4 loses its fraction, 5000 is cut to the maximum of 1000, 3 is raised to the minimum of
    // 100, and 431 passes unchanged.
    for (const Case& c : {Case{612.4f, 612}, Case{5000.0f, 1000}, Case{3.0f, 100}, Case{431.0f, 431}}) {
        slider.SetValue(c.set);
        EXPECT_EQ(InMemory("CameraFar"), c.stored) << c.set;
    }
    // StoredInt finds no key at all in the file, although the open store already holds 431.
    EXPECT_EQ(StoredInt("CameraFar"), -999) << "the value is held until the next save";
    // A slider of fractional values: its handler rounds down.
    slider.SetWholeNumbers(false);
    // 612.9 tells the two roundings apart: the nearest whole number would be 613, the floor is
    // 612.
    slider.SetValue(612.9f);
    EXPECT_EQ(InMemory("CameraFar"), 612);
    // The next saved setting takes it to disk.
    menu->SetQuality(1);
    // Saving the quality writes the whole store, so the pending camera distance goes to the file
    // along with it.
    EXPECT_EQ(StoredInt("CameraFar"), 612);
}

TEST_F(MainMenuSettingsTest, SettingsButtonOpensThePanelOverTheCurrentOne) {
    Open();
    // Checking that the panel starts hidden ensures that the click is what shows it.
    ASSERT_FALSE(ShownSelf(menu->SettingsPanel));
    menu->OnSettingsClick();
    EXPECT_TRUE(ShownSelf(menu->SettingsPanel));
    EXPECT_TRUE(ShownSelf(menu->MainMenuPanel)) << "nothing under it is hidden";
}

}  // namespace
