// The main menu's shell: what its creation does, the coins display, going back, notifications,
// the exit dialog's countdown and the link buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/system_link_opener.h"
#include "game/ads/ad_reward_screens.h"
#include "menu_fixture.h"

namespace {

using test::MenuFixture;

TEST_F(MenuFixture, CreationPublishesTheMenuAndSetsTimeMusicAndBanner) {
    StartRun();
    // StartRun has already built one menu, so the state is upset here on purpose: banner up, time
    // stopped, music at 0.2. The next OpenMenu must put all three right, and the checks run before
    // a frame is stepped, so they see only what creation did.
    Ads().ShowBigBanner();
    world->SetTimeScale(0.0f);  // as a paused level leaves it
    game::SoundManager::Instance()->backgroundLoop->SetVolume(0.2f);
    OpenMenu();
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_EQ(game::MainMenu::Instance(), menu);
    EXPECT_EQ(game::PublishedScreen<game::MenuRewardScreen>::Get(), menu);
    EXPECT_FLOAT_EQ(game::SoundManager::Instance()->backgroundLoop->Volume(), 0.5f);
    EXPECT_FALSE(BigBannerOnScreen());
    EXPECT_TRUE(Shown(menu->MainMenuPanel));
    for (const auto* panel : {&menu->BusSelectionPanel, &menu->ModeSelectionPanel, &menu->SettingsPanel,
                              &menu->DailyRewardPanel, &menu->ExitPanel, &menu->PopupPanel})
        EXPECT_FALSE(Shown(*panel)) << (*panel)->Name();
    // SetViewContents is already pending with no frame stepped, while CheckDailyReward is looked
    // for only after one: creation and start are separate steps.
    EXPECT_TRUE(menu->IsInvoking("SetViewContents"));
    Frames(1);
    EXPECT_TRUE(menu->IsInvoking("CheckDailyReward")) << "scheduled when the menu starts";

    // The next visit's menu replaces this one; the old one reads as absent.
    OpenMenu();
    Frames(1);
    EXPECT_EQ(game::MainMenu::Instance(), menu);
}

TEST_F(MenuFixture, TheCoinsDisplayFollowsEveryCurrencyUpdateWithinAFrame) {
    // The key's spelling is the one the game reads; spelled differently, the seed would go
    // unnoticed. The currency call below takes a change, not a total: 750 + 300 gives 1050.
    Seed([](engine::KeyValueStore& s) { s.SetInt("Curreny", 750); });
    StartRun();
    EXPECT_EQ(menu->TotalCash->text, "750");
    Game().UpdateCurrencyStatus(300);
    EXPECT_EQ(menu->TotalCash->text, "750") << "redrawn on the frame, not at once";
    Frames(1);
    EXPECT_EQ(menu->TotalCash->text, "1050");
    EXPECT_FALSE(Game().IsCurrencyUpdated);
}

TEST_F(MenuFixture, AnEmptyPurseReadsZeroAtCreationAndTheStartCoinsFromTheFirstFrame) {
    StartRun();
    // Spent to the last coin in an earlier visit.
    Game().UpdateCurrencyStatus(-Game().Currency);
    Frames(1);
    // In the new menu the purse is already back at 100 while the label still reads 0, since the
    // label waits for the first frame to be redrawn.
    OpenMenu();
    EXPECT_EQ(menu->TotalCash->text, "0");
    EXPECT_EQ(Game().Currency, 100);
    Frames(1);
    EXPECT_EQ(menu->TotalCash->text, "100");
}

struct BackCase {
    const char* backFrom;
    std::vector<const char*> shownBefore;
    std::vector<const char*> hiddenAfter;
    std::vector<const char*> shownAfter;
};

TEST_F(MenuFixture, BackButtonsFollowTheNavigationTable) {
    const BackCase cases[] = {
        {"BusSelection", {"BusSelectionPanel"}, {"BusSelectionPanel"}, {"MainMenuPanel"}},
        {"ModeSelection", {"ModeSelectionPanel"}, {"ModeSelectionPanel"}, {"BusSelectionPanel"}},
        {"Levels", {"SnowLevelsPanel"}, {"GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"}, {"ModeSelectionPanel"}},
        {"Levels", {"GreenLevelsPanel", "CityLevelsPanel"}, {"GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"}, {"ModeSelectionPanel"}},
        {"Settings", {"SettingsPanel"}, {"SettingsPanel"}, {"MainMenuPanel"}},
        {"DailyReward", {"DailyRewardPanel"}, {"DailyRewardPanel"}, {"MainMenuPanel"}},
        {"levels", {"SnowLevelsPanel"}, {"ModeSelectionPanel"}, {"SnowLevelsPanel", "MainMenuPanel"}},  // exact match only
        {"", {"SettingsPanel"}, {}, {"SettingsPanel", "MainMenuPanel"}},
    };
    StartRun();
    for (const BackCase& c : cases) {
        OpenMenu();
        for (const char* name : c.shownBefore) world->FindObject(name, true)->SetActive(true);
        const int selected = menu->SelectedBusIndex;
        engine::Button* back = ButtonFor("OnBackClick", c.backFrom);
        // The fixture binds no button to OnBackClick, so these rows call the method directly; a
        // scene build that binds one would be tested through its button.
        if (back)
            back->Click();
        else
            menu->OnBackClick(c.backFrom);
        for (const char* name : c.hiddenAfter) EXPECT_FALSE(world->FindObject(name, true)->ActiveInHierarchy()) << c.backFrom << ": " << name;
        for (const char* name : c.shownAfter) EXPECT_TRUE(world->FindObject(name, true)->ActiveInHierarchy()) << c.backFrom << ": " << name;
        EXPECT_EQ(menu->SelectedBusIndex, selected) << "going back changes no selection";
    }
}

TEST_F(MenuFixture, BackFromSettingsHidesTheBigBannerAndBackFromTheCalendarLeavesIt) {
    StartRun();
    Frames(2);
    Ads().ShowBigBanner();
    // The calendar is tried first because going back from settings takes the banner down, and with
    // it gone nothing would show whether the calendar leaves it alone.
    menu->DailyRewardPanel->SetActive(true);
    menu->OnBackClick("DailyReward");
    EXPECT_TRUE(BigBannerOnScreen());
    menu->SettingsPanel->SetActive(true);
    menu->OnBackClick("Settings");
    EXPECT_FALSE(BigBannerOnScreen());
}

TEST_F(MenuFixture, TwoNotificationsWithinTwoSecondsAreHiddenByTheFirstHide) {
    StartRun();
    menu->ShowNotification(menu->NewBusUnlocked);
    EXPECT_TRUE(Shown(menu->PopupPanel));
    EXPECT_TRUE(Shown(menu->NewBusUnlocked));
    // Each notification starts its own two-second hide. The second appears at 1.0 s, so at 1.9 s
    // both are up; at 2.1 s the first hide has run and taken the second message with it, though
    // that one's own hide is due only at 3.0 s.
    Seconds(1.0);
    menu->ShowNotification(menu->EarnedCoins);
    Seconds(0.9);
    EXPECT_TRUE(Shown(menu->NewBusUnlocked));
    EXPECT_TRUE(Shown(menu->EarnedCoins));
    Seconds(0.2);  // 2.1 s after the first
    EXPECT_FALSE(Shown(menu->NewBusUnlocked));
    EXPECT_FALSE(Shown(menu->EarnedCoins));
    EXPECT_FALSE(Shown(menu->PopupPanel));
    EXPECT_FALSE(menu->EarnedCoins->ActiveSelf()) << "the second is gone too, after 1.1 s";
    // Once the second's hide is done too, the no-ad message shows alone for its 2 seconds.
    Seconds(1.0);
    // It is now 3.1 s, past the leftover hide at 3.0 s; shown any earlier, this message would be
    // cut short by it.
    menu->ShowNotification(menu->NoAd);
    Seconds(1.9);
    EXPECT_TRUE(Shown(menu->NoAd));
    Seconds(0.2);
    EXPECT_FALSE(Shown(menu->NoAd));
}

// The label and the Yes button's state half a second into each second of the countdown.
void ExpectCountdown(game::MainMenu& menu, const std::vector<std::string>& labels,
                     const std::function<void(double)>& step) {
    // The caller steps about half a second in before calling, so each reading falls mid-second,
    // away from the moment the label changes. A step follows the last label too: six labels take
    // six seconds.
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(menu.TimerOnYesButton->text, labels[i]) << "second " << i;
        EXPECT_EQ(menu.YesButtonOnLoading->IsInteractable(), labels[i] == "YES") << "second " << i;
        step(1.0);
    }
}

TEST_F(MenuFixture, TheExitDialogCountsFiveSecondsBeforeYesQuits) {
    StartRun();
    Frames(2);
    engine::Button* exit = ButtonFor("OnExitButtonClick");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->Click());
    EXPECT_TRUE(Shown(menu->ExitPanel));
    EXPECT_TRUE(BigBannerOnScreen());
    Seconds(0.5);
    // The dialog is read at 0.5, 1.5 and so on to 5.5 s, where the label is plain YES. A further
    // second then passes and still nothing quits: the countdown only enables the button, and the
    // click does the rest.
    ExpectCountdown(*menu, {"YES 05", "YES 04", "YES 03", "YES 02", "YES 01", "YES"}, [this](double s) { Seconds(s); });
    EXPECT_FALSE(platform->QuitRequested());
    ASSERT_TRUE(menu->YesButtonOnLoading->Click());
    EXPECT_TRUE(platform->QuitRequested());
}

TEST_F(MenuFixture, YesCannotBePressedDuringTheCountdown) {
    StartRun();
    menu->OnExitButtonClick();
    // 4.5 s falls in the last counted second, with the label at YES 01. Click reports the refusal
    // by returning false.
    Seconds(4.5);
    EXPECT_FALSE(menu->YesButtonOnLoading->Click());
    EXPECT_FALSE(platform->QuitRequested());
}

TEST_F(MenuFixture, NoDuringTheCountdownStopsItAndAReopeningStartsFromFive) {
    StartRun();
    Frames(2);
    menu->OnExitButtonClick();
    Seconds(2.5);
    ASSERT_EQ(menu->TimerOnYesButton->text, "YES 03");
    ASSERT_TRUE(ButtonFor("OnExitYesNoButtonClick", "No")->Click());
    EXPECT_FALSE(Shown(menu->ExitPanel));
    EXPECT_FALSE(BigBannerOnScreen());
    // A countdown still running would have reached plain YES by now, 7.5 s after opening. The
    // label instead stays where No left it.
    Seconds(5.0);
    EXPECT_EQ(menu->TimerOnYesButton->text, "YES 03");
    EXPECT_FALSE(menu->YesButtonOnLoading->IsInteractable());

    menu->OnExitButtonClick();
    Seconds(0.5);
    ExpectCountdown(*menu, {"YES 05", "YES 04", "YES 03", "YES 02", "YES 01", "YES"}, [this](double s) { Seconds(s); });
}

TEST_F(MenuFixture, ReopeningWithinASecondLeavesOneCountdown) {
    StartRun();
    menu->OnExitButtonClick();
    Seconds(0.5);
    menu->OnExitButtonClick();  // the first countdown is still waiting out its second
    // The first countdown would wake at 1.0 s and it is now 1.1 s, which is 0.6 s into the second.
    // Were both running, they would share one counter, and the label would already have moved on
    // from YES 05.
    Seconds(0.6);               // past the first countdown's wake-up
    ExpectCountdown(*menu, {"YES 05", "YES 04", "YES 03", "YES 02", "YES 01", "YES"}, [this](double s) { Seconds(s); });
    EXPECT_EQ(menu->YesButtonInteractTime, 0);
}

TEST_F(MenuFixture, ExitArgumentsOtherThanYesAndNoDoNothing) {
    StartRun();
    menu->OnExitButtonClick();
    for (const char* e : {"yes", "NO", "", "Quit"}) menu->OnExitYesNoButtonClick(e);
    EXPECT_TRUE(Shown(menu->ExitPanel));
    EXPECT_FALSE(platform->QuitRequested());
}

TEST_F(MenuFixture, LinkButtonsOpenTheGameManagersLinks) {
    std::string error;
    // StartRun builds the platform from the settings, so they are replaced first. The rating link
    // is the store address with the package identifier put on the end, as the third expected entry
    // shows.
    settings = *engine::Settings::FromJsonText(
        R"({"StoreAppDetailsUrl": "https://play.example.com/store/apps/details?id=", "PackageIdentifier": "org.busline.game"})", error);
    StartRun();
    Game().MoreGamesLink = "https://example.com/more-games";
    Game().PrivacyLink = "https://example.com/privacy";
    for (const char* handler : {"MoreGames", "OnPrivacyClick", "RateUs"}) ASSERT_TRUE(ButtonFor(handler)->Click()) << handler;
    EXPECT_EQ(links.Opened(), (std::vector<std::string>{"https://example.com/more-games", "https://example.com/privacy",
                                                         "https://play.example.com/store/apps/details?id=org.busline.game"}));
    // A link that is not a plain web address is refused, never handed on.
    Game().MoreGamesLink = "https://example.com/x; rm -rf ~";
    menu->MoreGames();
    EXPECT_EQ(links.Opened().size(), 3u);
    EXPECT_EQ(links.Refused().size(), 1u);
}

// A stand-in for xdg-open in the test's folder, ending with `status` (3: no browser found).
std::string FakeOpener(const std::filesystem::path& dir, int status) {
    const std::filesystem::path path = dir / ("opener-" + std::to_string(status) + ".sh");
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // and no longer open for writing before it is run. The permissions set next make it
    // executable.
    std::ofstream(path) << "#!/bin/sh\nexit " << status << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST_F(MenuFixture, ALinkNoBrowserCouldOpenIsSaidAsANotification) {
    struct Case {
        const char* what;
        std::string program;
        const char* handler;
        bool fails;
    };
    const Case cases[] = {
        {"the opener cannot start", (dir.Path() / "no-such-opener").string(), "OnPrivacyClick", true},
        {"the opener finds no browser", FakeOpener(dir.Path(), 3), "OnPrivacyClick", true},
        {"more games, no browser", FakeOpener(dir.Path(), 4), "MoreGames", true},
        {"a browser opened", FakeOpener(dir.Path(), 0), "OnPrivacyClick", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // StartRun hands the platform a reference to this opener, so the pointer has to be set
        // before that call.
        engine::SystemLinkOpener system(c.program);
        opener = &system;
        StartRun();
        Game().PrivacyLink = "https://example.com/privacy";
        Game().MoreGamesLink = "https://example.com/more-games";
        ASSERT_TRUE(ButtonFor(c.handler)->Click());
        system.WaitForChildrenForTest();  // the opener has ended, as a later frame's poll finds
        Frames(1);
        EXPECT_EQ(Shown(menu->LinkNotOpened), c.fails);
        EXPECT_EQ(Shown(menu->PopupPanel), c.fails);
        Seconds(2.1);
        EXPECT_FALSE(Shown(menu->LinkNotOpened)) << "a notification's two seconds";
        Frames(10);
        EXPECT_FALSE(Shown(menu->LinkNotOpened)) << "said once per failure";
        // Torn down here and not left to the next StartRun, which would do it only after this
        // turn's opener had been destroyed. The world goes before the platform it was given as a
        // service.
        if (world) world->Shutdown();
        world.reset();
        platform.reset();
        opener = nullptr;
    }
}

TEST_F(MenuFixture, TheFirstLoopFlagIsTakenOnceByTheNextMenu) {
    StartRun();
    Game().IsGameFirstLoopCompleted = true;  // as the play scene leaves it
    {
        // The capture covers this one OpenMenu, so messages from the start of the run cannot
        // count. The first line is read only if the check fails, and then the log cannot be empty.
        engine::LogCapture log;
        OpenMenu();
        // The offer is a timed sequence: it can start only once the menu is enabled.
        EXPECT_FALSE(log.Contains("not started")) << log.Lines().front();
    }
    // The flag is down before a frame has run, so it is taken during creation itself.
    EXPECT_FALSE(Game().IsGameFirstLoopCompleted);
    OpenMenu();  // a later visit without playing
    EXPECT_FALSE(Game().IsGameFirstLoopCompleted);
}

}  // namespace
