// The garage: the bus on the stand and its bars, stepping round the stand, buying with coins
// (one store transaction), trying a bus after a video, and the house promotion once a visit.
#include <gtest/gtest.h>

#include <string>

#include "game/crosspromo/cp_interstitial_ad.h"
#include "menu_fixture.h"

namespace {

using test::MenuFixture;

class GarageTest : public MenuFixture {
protected:
    // A run whose menu has laid out the garage (0.1 s after creation) with the garage open.
    void OpenGarage() {
        // Twice the delay of the layout, so that it has surely run. The panels are then switched
        // directly, without the buttons that would lead here.
        Seconds(0.2);
        menu->MainMenuPanel->SetActive(false);
        menu->BusSelectionPanel->SetActive(true);
    }
    int ShownModels() const {
        int shown = 0;
        for (const auto& model : menu->Buses) shown += model->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // A failed assertion leaves this helper but not the test that called it, which goes on with
    // its next line.
    void Press(const char* handler) {
        engine::Button* button = ButtonFor(handler);
        ASSERT_NE(button, nullptr) << handler;
        ASSERT_TRUE(button->Click()) << handler;
    }
    void ExpectOnStand(int index) {
        EXPECT_EQ(menu->SelectedBusIndex, index);
        EXPECT_EQ(ShownModels(), 1);
        EXPECT_TRUE(menu->Buses.at(static_cast<size_t>(index))->ActiveSelf());
        // Compares addresses: the selected bus is the entry in the list itself, so a change to one
        // shows in the other.
        EXPECT_EQ(Game().SelectedBus(), &Game().BusesDataList.at(static_cast<size_t>(index)));
    }
};

TEST_F(GarageTest, TheStoredSelectionIsOnTheStandAfterATenthOfASecond) {
    Seed([](engine::KeyValueStore& s) {
        // The selection counts from 0 and the lock keys from 1, so index 2 is the bus whose key is
        // "Bus3IsLocked". It is unlocked here so that it may be driven.
        s.SetInt("SelectedTruck", 2);
        s.SetInt("Bus3IsLocked", 0);
    });
    StartRun();
    EXPECT_EQ(ShownModels(), test::kMenuBusCount) << "the models as the scene left them, until the layout";
    Seconds(0.2);
    ExpectOnStand(2);
    EXPECT_TRUE(menu->PlayButtonOnBusSelection->ActiveSelf());
    EXPECT_FALSE(menu->BuyPopupOnTruckSelection->ActiveSelf());
}

TEST_F(GarageTest, AStoredIndexThatNamesNoBusShowsTheFirst) {
    // The list has four buses, so 9 is past its end and must not be used as an index.
    Seed([](engine::KeyValueStore& s) { s.SetInt("SelectedTruck", 9); });
    StartRun();
    Seconds(0.2);
    ExpectOnStand(0);
}

TEST_F(GarageTest, TheBarsShowPowerSuspensionAndBrakesOfEachBus) {
    StartRun();
    OpenGarage();
    for (size_t i = 0; i < Game().BusesDataList.size(); ++i) {
        const game::VehicleItem& bus = Game().BusesDataList[i];
        // The fields' names do not match what the bars show: the speed bar takes Power, the brake
        // bar Suspension and the grip bar Brakes.
        EXPECT_FLOAT_EQ(menu->BusSpeedFillBar->FillAmount(), bus.Power) << bus.Name;
        EXPECT_FLOAT_EQ(menu->BusBrakeFillBar->FillAmount(), bus.Suspension) << bus.Name;
        EXPECT_FLOAT_EQ(menu->BusGripFillBar->FillAmount(), bus.Brakes) << bus.Name;
        Press("OnBusSelectionRightArrowButtonClicked");
    }
}

TEST_F(GarageTest, TheArrowsWrapAroundInBothDirections) {
    // With four buses the first two rows cross the ends, from 3 to 0 and from 0 to 3, and the
    // others stay within the list.
    const struct {
        int from;
        const char* arrow;
        int to;
    } cases[] = {
        {3, "OnBusSelectionRightArrowButtonClicked", 0},
        {0, "OnBusSelectionLeftArrowButtonClicked", 3},
        {1, "OnBusSelectionRightArrowButtonClicked", 2},
        {2, "OnBusSelectionLeftArrowButtonClicked", 1},
    };
    StartRun();
    OpenGarage();
    for (const auto& c : cases) {
        while (menu->SelectedBusIndex != c.from) Press("OnBusSelectionRightArrowButtonClicked");
        Press(c.arrow);
        ExpectOnStand(c.to);
    }
}

TEST_F(GarageTest, ALockedBusShowsItsPriceAndKeepsTheStoredSelection) {
    StartRun();
    OpenGarage();
    Press("OnBusSelectionRightArrowButtonClicked");
    ExpectOnStand(1);
    EXPECT_FALSE(Shown(menu->PlayButtonOnBusSelection));
    EXPECT_TRUE(Shown(menu->BuyPopupOnTruckSelection));
    EXPECT_EQ(menu->BusPriceText->text, std::to_string(Game().BusesDataList[1].Price));
    // Two indices are kept apart: the menu's is the bus on the stand, the game's is the choice
    // that is stored. Stepping onto a locked bus moves the first alone.
    EXPECT_EQ(Game().SelectedBusIndex, 0) << "a locked bus on the stand is not the stored selection";
    Press("OnBusSelectionLeftArrowButtonClicked");
    EXPECT_TRUE(Shown(menu->PlayButtonOnBusSelection));
    EXPECT_FALSE(Shown(menu->BuyPopupOnTruckSelection));
}

struct BuyCase {
    // Relative to the price, so the cases hold if the price changes: 0 is exactly enough and -1 is
    // a coin short.
    int coinsOverPrice;
    bool bought;
};

TEST_F(GarageTest, BuyingTakesThePriceExactlyAndNothingWhenACoinShort) {
    int run = 0;
    for (const BuyCase c : {BuyCase{0, true}, BuyCase{-1, false}, BuyCase{500, true}, BuyCase{-2900, false}}) {
        storeFile = dir.Path() / ("store" + std::to_string(++run) + ".sqlite");  // a fresh player each
        StartRun();
        OpenGarage();
        Press("OnBusSelectionRightArrowButtonClicked");
        const int price = Game().BusesDataList[1].Price;
        // The call adds to the purse, so the coins already there are taken off. With 100 coins, a
        // price of 3000 and -1, it adds 2899 and leaves 2999.
        Game().UpdateCurrencyStatus(price + c.coinsOverPrice - Game().Currency);
        Frames(1);
        Press("OnBuyBusButtonClicked");
        // A purchase leaves what was above the price, 500 in the third case; a refusal leaves the
        // purse as it was filled.
        const int expectedCoins = c.bought ? c.coinsOverPrice : price + c.coinsOverPrice;
        EXPECT_EQ(Game().Currency, expectedCoins) << c.coinsOverPrice;
        EXPECT_EQ(Game().BusesDataList[1].IsLocked, !c.bought);
        EXPECT_EQ(Shown(menu->PlayButtonOnBusSelection), c.bought);
        EXPECT_EQ(Shown(menu->BuyPopupOnTruckSelection), !c.bought);
        EXPECT_EQ(Shown(menu->NewBusUnlocked), c.bought);
        EXPECT_EQ(Shown(menu->NotEnoughCoins), !c.bought) << "a refused BUY says why";
        EXPECT_TRUE(Shown(menu->PopupPanel));
        if (!c.bought) {
            // One coin short is the case that needs the singular, "1 more coin."
            const int missing = -c.coinsOverPrice;
            EXPECT_EQ(menu->NotEnoughCoinsText->text,
                      "You need " + std::to_string(missing) + (missing == 1 ? " more coin." : " more coins."));
        }
        EXPECT_EQ(Game().SelectedBusIndex, c.bought ? 1 : 0);
        // The total on screen is checked a frame later than the game's own count.
        Frames(1);
        EXPECT_EQ(menu->TotalCash->text, std::to_string(expectedCoins));
        // The purchase has to be written already, not left for a later save.
        EXPECT_FALSE(store->HasUnsavedChanges());
        EXPECT_EQ(store->GetInt("Bus2IsLocked", 1), c.bought ? 0 : 1);
    }
}

TEST_F(GarageTest, APurchaseSurvivesAQuitRightAfterIt) {
    StartRun();
    OpenGarage();
    Press("OnBusSelectionRightArrowButtonClicked");
    Game().UpdateCurrencyStatus(Game().BusesDataList[1].Price - Game().Currency);
    Press("OnBuyBusButtonClicked");
    // Gone at once, without the clean quit's save.
    world.reset();
    store.reset();
    {
        // A second store on the same file sees what reached the disk, not what the game held in
        // memory. The defaults differ from the expected values, so a key that was not written
        // fails.
        engine::KeyValueStore reader(storeFile);
        EXPECT_EQ(reader.GetInt("Curreny", -1), 0);
        EXPECT_EQ(reader.GetInt("Bus2IsLocked", 1), 0);
        EXPECT_EQ(reader.GetInt("SelectedTruck", -1), 1);
    }
    // The next run opens the garage on the bought bus, and an empty purse gets the start coins.
    StartRun();
    Seconds(0.2);
    ExpectOnStand(1);
    EXPECT_FALSE(Game().BusesDataList[1].IsLocked);
    EXPECT_EQ(menu->TotalCash->text, "100");
}

TEST_F(GarageTest, BuyOnAnOwnedBusChangesNothing) {
    StartRun();
    OpenGarage();
    const int coins = Game().Currency;
    ASSERT_FALSE(Shown(menu->BuyPopupOnTruckSelection));
    // Called directly because the buy button is hidden for an owned bus. The handler has to refuse
    // by itself, without relying on the screen.
    menu->OnBuyBusButtonClicked();
    EXPECT_EQ(Game().Currency, coins);
    EXPECT_FALSE(Shown(menu->PopupPanel));
}

TEST_F(GarageTest, ATriedBusIsDrivableThisVisitAndLockedOnTheNext) {
    StartRun();
    Seconds(3.0);  // the SDK starts and loads a rewarded video
    OpenGarage();
    Press("OnBusSelectionRightArrowButtonClicked");
    Press("OnBusSelectionRightArrowButtonClicked");
    ASSERT_FALSE(Shown(menu->PlayButtonOnBusSelection));
    Press("OnTryBusWithVAButtonClicked");
    EXPECT_EQ(Ads().RewardedAdFor, "TryBus");
    // The viewer watches it through; the ad service hands the reward to the garage.
    for (int frame = 0; frame < 60 * 30 && !Shown(menu->PlayButtonOnBusSelection); ++frame) Frames(1);
    // The wait ends when the bus becomes playable or after 30 seconds, so this check tells the two
    // apart.
    ASSERT_TRUE(Shown(menu->PlayButtonOnBusSelection));
    EXPECT_FALSE(Shown(menu->BuyPopupOnTruckSelection));
    EXPECT_FALSE(Game().BusesDataList[2].IsLocked);
    EXPECT_EQ(Game().SelectedBus(), &Game().BusesDataList[2]);
    // The lock is lifted in the list held in memory while the store still says locked; this is
    // what makes the trial end with the visit.
    EXPECT_EQ(store->GetInt("Bus3IsLocked", 1), 1) << "a trial stores nothing";
    EXPECT_EQ(store->GetInt("SelectedTruck", -1), 0);

    // Stepped away and back: shown unlocked, and stored as the selection though still locked.
    Press("OnBusSelectionLeftArrowButtonClicked");
    Press("OnBusSelectionRightArrowButtonClicked");
    EXPECT_TRUE(Shown(menu->PlayButtonOnBusSelection));
    EXPECT_EQ(store->GetInt("SelectedTruck", -1), 2);

    // Back from the level: locked again, on the stand with its price.
    OpenMenu();
    Seconds(0.2);
    // The stored selection still names the tried bus, so it is on the stand again, but its lock
    // was read back from the store.
    ExpectOnStand(2);
    EXPECT_TRUE(Game().BusesDataList[2].IsLocked);
    EXPECT_TRUE(menu->BuyPopupOnTruckSelection->ActiveSelf());
    EXPECT_EQ(menu->BusPriceText->text, std::to_string(Game().BusesDataList[2].Price));
}

TEST_F(GarageTest, TheHousePromotionShowsOnceAVisitAndOnlyWhenReady) {
    game::CPInterstitialAd* promotion = nullptr;
    // The hook runs each time the menu is built, so the captured pointer moves to the new view
    // when the menu is reopened below.
    beforeMenuShows = [&promotion](engine::World& w, game::MainMenu& m) {
        auto& object = w.CreateObject("CPInterstitialAd");
        promotion = &object.AddComponent<game::CPInterstitialAd>();
        // The holder starts hidden, so finding it active later means that the promotion opened it.
        promotion->AdHolder = engine::RefTo(&w.CreateObject("AdHolder", &object, false));
        m.CPInterAd = engine::RefTo(promotion);
    };
    StartRun();
    OpenGarage();
    promotion->IsAdLoaded = true;  // a picture has arrived (the view starts with none)
    Press("OnBusSelectionPlayClick");
    EXPECT_FALSE(Shown(menu->BusSelectionPanel));
    EXPECT_TRUE(Shown(menu->ModeSelectionPanel));
    EXPECT_TRUE(promotion->AdHolder->ActiveSelf());
    EXPECT_TRUE(menu->IsPopUpAdShown);

    // Closed, a new picture ready, back and play again: not a second time this visit.
    promotion->AdHolder->SetActive(false);
    promotion->IsAdLoaded = true;
    menu->OnBackClick("ModeSelection");
    Press("OnBusSelectionPlayClick");
    // A picture was ready, so what holds it back is the flag set by the first showing.
    EXPECT_FALSE(promotion->AdHolder->ActiveSelf());

    // A new visit shows it again; one with no picture ready goes on without it.
    OpenMenu();
    OpenGarage();
    promotion->IsAdLoaded = false;
    Press("OnBusSelectionPlayClick");
    EXPECT_FALSE(promotion->AdHolder->ActiveSelf());
    // With no picture the visit's one showing is not used up, which is why the next press, with a
    // picture ready, still shows it.
    EXPECT_FALSE(menu->IsPopUpAdShown);
    menu->OnBackClick("ModeSelection");
    promotion->IsAdLoaded = true;
    Press("OnBusSelectionPlayClick");
    EXPECT_TRUE(promotion->AdHolder->ActiveSelf());
}

TEST_F(GarageTest, WithoutAPromotionViewPlayGoesStraightToTheModes) {
    StartRun();
    OpenGarage();
    // Makes sure the view is missing, so the test covers an empty reference and not a view without
    // a picture.
    ASSERT_FALSE(menu->CPInterAd);
    Press("OnBusSelectionPlayClick");
    EXPECT_TRUE(Shown(menu->ModeSelectionPanel));
    EXPECT_FALSE(menu->IsPopUpAdShown);
}

}  // namespace
