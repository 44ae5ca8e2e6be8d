// The garage: the bus on the stand, its stat bars, buying with coins, trying after a video, and
// the way on to the mode panel.
#include <string>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/menus/main_menu.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {
namespace {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void Fill(const engine::Ref<engine::Image>& bar, float amount) {
    if (engine::Image* image = bar.Get()) image->SetFillAmount(amount);
}

// Record `index` of the catalogue's buses; nullptr (logged) when the list does not reach it.
VehicleItem* BusRecord(GameManager* game, int32_t index) {
    if (!game) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= game->BusesDataList.size()) {
        engine::Log("garage: no bus " + std::to_string(index) + " in a catalogue of " +
                    std::to_string(game->BusesDataList.size()));
        return nullptr;
    }
    return &game->BusesDataList[static_cast<size_t>(index)];
}

// Model `index` of the stand; nullptr (logged) when the scene has no such model.
engine::GameObject* StandModel(const std::vector<engine::Ref<engine::GameObject>>& buses, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= buses.size()) {
        engine::Log("garage: no bus model " + std::to_string(index) + " on a stand of " + std::to_string(buses.size()));
        return nullptr;
    }
    return buses[static_cast<size_t>(index)].Get();
}

}  // namespace

void MainMenu::SetViewContents() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // A stored index that names no bus (an old or edited store) shows the first bus.
    SelectedBusIndex = game->SelectedBusIndexInRange();
    if (!game->BusesDataList.empty()) game->SelectBus(SelectedBusIndex);
    for (const auto& model : Buses) Show(model, false);
    ShowBusOnStand();
}

void MainMenu::ShowBusOnStand() {
    if (engine::GameObject* model = StandModel(Buses, SelectedBusIndex)) model->SetActive(true);
    GameManager* game = GameManager::Instance();
    const VehicleItem* bus = BusRecord(game, SelectedBusIndex);
    if (!bus) return;
    Fill(BusSpeedFillBar, bus->Power);
    Fill(BusBrakeFillBar, bus->Suspension);
    Fill(BusGripFillBar, bus->Brakes);
    if (bus->IsLocked) {
        Show(PlayButtonOnBusSelection, false);
        Show(BuyPopupOnTruckSelection, true);
        if (engine::Text* price = BusPriceText.Get()) price->text = std::to_string(bus->Price);
    } else {
        Show(PlayButtonOnBusSelection, true);
        Show(BuyPopupOnTruckSelection, false);
        // An owned bus (or one on trial) is the one to drive the moment it is on the stand.
        game->UpdateSelectedBusIndex(SelectedBusIndex);
    }
}

void MainMenu::HideBusOnStand() {
    if (engine::GameObject* model = StandModel(Buses, SelectedBusIndex)) model->SetActive(false);
}

void MainMenu::OnBusSelectionLeftArrowButtonClicked() {
    HideBusOnStand();
    UpdateBusIndex(-1);
    if (GameManager* game = GameManager::Instance(); game && !game->BusesDataList.empty())
        game->SelectBus(SelectedBusIndex);
    ShowBusOnStand();
    PlayClick();
}

void MainMenu::OnBusSelectionRightArrowButtonClicked() {
    HideBusOnStand();
    UpdateBusIndex(1);
    if (GameManager* game = GameManager::Instance(); game && !game->BusesDataList.empty())
        game->SelectBus(SelectedBusIndex);
    ShowBusOnStand();
    PlayClick();
}

void MainMenu::UpdateBusIndex(int32_t value) {
    const GameManager* game = GameManager::Instance();
    const auto count = static_cast<int32_t>(game ? game->BusesDataList.size() : 0);
    if (count == 0) {
        engine::Log("garage: no buses in the catalogue; the stand stays on bus 0");
        SelectedBusIndex = 0;
        return;
    }
    SelectedBusIndex += value;
    if (SelectedBusIndex >= count)
        SelectedBusIndex = 0;
    else if (SelectedBusIndex < 0)
        SelectedBusIndex = count - 1;
}

void MainMenu::OnBuyBusButtonClicked() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    const VehicleItem* bus = BusRecord(game, SelectedBusIndex);
    if (!bus || !bus->IsLocked) return;
    if (game->Currency < bus->Price) {  // the price itself is enough
        const int32_t missing = bus->Price - game->Currency;
        if (engine::Text* line = NotEnoughCoinsText.Get())
            line->text = "You need " + std::to_string(missing) + (missing == 1 ? " more coin." : " more coins.");
        ShowNotification(NotEnoughCoins);
        return;
    }
    // Not saved yet: UnlockBus's save takes the coins, the unlock and the selection together.
    game->UpdateCurrencyStatus(-bus->Price, /*save=*/false);
    game->IsCurrencyUpdated = true;
    UnlockBus();
}

void MainMenu::UnlockBus() {
    GameManager* game = GameManager::Instance();
    VehicleItem* bus = BusRecord(game, SelectedBusIndex);
    if (!bus) return;
    if (engine::KeyValueStore* store = game->Store())
        store->SetInt(bus->Name + GameUtils::TAG_IS_LOCKED, 0);
    else
        engine::Log("garage: no key/value store; " + bus->Name + " is owned for this run only");
    bus->IsLocked = false;
    game->UpdateSelectedBusIndex(SelectedBusIndex);  // saves everything written above at once
    Show(PlayButtonOnBusSelection, true);
    Show(BuyPopupOnTruckSelection, false);
    ShowNotification(NewBusUnlocked);
}

void MainMenu::OnTryBusWithVAButtonClicked() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->RewardedAdFor = AdPurpose::TryBus;
        ads->ShowRewardedVideoAd();
    }
    PlayClick();
}

void MainMenu::UnlockBusAfterAd() {
    // In memory only: the next menu visit reloads the lock from the store and the trial ends.
    if (VehicleItem* bus = BusRecord(GameManager::Instance(), SelectedBusIndex)) bus->IsLocked = false;
    Show(PlayButtonOnBusSelection, true);
    Show(BuyPopupOnTruckSelection, false);
}

void MainMenu::OnBusSelectionPlayClick() {
    Show(BusSelectionPanel, false);
    Show(ModeSelectionPanel, true);
    const CPInterstitialAd* promotion = CPInterAd.Get();  // an absent view is never ready
    if (!IsPopUpAdShown && promotion && promotion->CanShowAd()) {
        MakeDue(AutoPopup::HousePromotion);  // at once unless another popup shows
        OpenDuePopup();
    }
    PlayClick();
}

}  // namespace game
