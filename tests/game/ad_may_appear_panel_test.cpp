// The ad-may-appear panel as the first scene builds it: modal while it shows, and kept with the
// ad service across scene loads.
#include <gtest/gtest.h>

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
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "game/ads/ads_manager.h"
#include "scenes/ads_service_object.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AdMayAppearPanelTest : public ::testing::Test {
protected:
    // The world keeps plain pointers to these four services. They are declared before it so that
    // they are destroyed after it.
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::InputState input;
    engine::World world;
    game::AdsManager* ads = nullptr;
    int levelButtonClicks = 0;

    // The services are provided before the first scene loads, because the scene's builder creates
    // the UI that uses them. The scene also fills in ads, so no test may use that pointer before
    // this constructor has finished.
    AdMayAppearPanelTest() {
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        world.ProvideService(&input);
        world.RegisterScene("First", [this](engine::World& w) {
            ads = &scenes::BuildAdsService(w);
            BuildMenuButton(w);
        });
        world.RegisterScene("Next", [this](engine::World& w) { BuildMenuButton(w); });
        world.LoadSceneNow("First");
        Frame();
    }

    // A wide level button across the middle of the screen, as a menu has.
    void BuildMenuButton(engine::World& w) {
        auto& canvas = engine::CreateCanvas(w, "MenuCanvas");
        canvas.Object().AddComponent<engine::UiInput>();
        auto& rect = engine::CreateUiObject(w, "LevelButton", canvas.Object());
        // Centred on a 1920×1080 screen, this covers x from 160 to 1760 and y from 340 to 740, so
        // the tap at (1600, 540) lands on it near the right end.
        rect.sizeDelta = {1600, 400};
        auto& image = rect.Object().AddComponent<engine::Image>();
        auto& button = rect.Object().AddComponent<engine::Button>();
        button.SetTargetGraphic(&image);
        button.AddClick([this] { ++levelButtonClicks; });
    }

    // The input's own frame turns over after the step, so a press recorded before the call is
    // still new while the world handles it.
    void Frame() {
        world.Step(kFrame);
        input.BeginFrame();
    }
    // Beside the panel's message card: only the backdrop stands between it and the button.
    void Tap() {
        // Press and release fall in separate frames, so the button sees the pointer go down before
        // it sees it come up. One tap therefore takes two frames.
        input.PointerDown(engine::InputState::kMousePointer, 1600, 540);
        Frame();
        input.PointerUp(engine::InputState::kMousePointer, 1600, 540);
        Frame();
    }
};

TEST_F(AdMayAppearPanelTest, NothingUnderItCanBePressedWhileItShows) {
    // The tap before the panel opens proves that the point hits the button. Without it, a count
    // that stays at 1 could just mean a missed target.
    Tap();
    ASSERT_EQ(levelButtonClicks, 1) << "the button works without the panel";
    ads->ShowInterstitial();
    ASSERT_TRUE(ads->AdMayAppearPanel->ActiveInHierarchy());
    Tap();
    EXPECT_EQ(levelButtonClicks, 1) << "a second press while the ad may appear";
    // Stops as soon as the service allows the game to move on. The limit of 60 frames makes a wait
    // that never ends fail at the assertion below and not hang.
    for (int i = 0; i < 60 && !ads->MoveOnAfterAd(); ++i) Frame();
    ASSERT_TRUE(ads->MoveOnAfterAd());
    Tap();
    EXPECT_EQ(levelButtonClicks, 2);
}

TEST_F(AdMayAppearPanelTest, TheServiceKeepsItsPanelAcrossSceneLoads) {
    // The load takes effect during the next frame, which builds a new button over which the old
    // panel has to stay modal.
    world.LoadScene("Next");
    Frame();
    ASSERT_EQ(game::AdsManager::Instance(), ads);
    ads->ShowInterstitial();
    ASSERT_NE(ads->AdMayAppearPanel.Get(), nullptr);
    EXPECT_TRUE(ads->AdMayAppearPanel->ActiveInHierarchy());
    Tap();
    EXPECT_EQ(levelButtonClicks, 0) << "modal in the new scene too";
}

}  // namespace
