/*
 * Keeps the player's state by laying stored values over a freshly built catalogue. On start,
 * SetData fills the lists, then the two status passes read coins, locks and completion from the
 * key/value store. ReadInt and WriteInt are this class's way to that store; without a store, reads
 * give their fallback and writes are logged and dropped. The selections are positions in the
 * lists, set through Select and read through Pick.
 */
#include "game/state/game_manager.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"
#include "game/state/data_provider.h"
#include "game/state/game_utils.h"

namespace game {

GameManager* GameManager::Instance() { return engine::SurvivingSingleton<GameManager>::Instance(); }

// A later scene's copy destroys itself: the first game manager stays.
void GameManager::OnCreated() { engine::SurvivingSingleton<GameManager>::Claim(*this); }

// SetData has to come before the status calls: they walk the lists, and a later SetData would put
// the catalogue's locks back over the stored ones. IsGameFirstLoopCompleted and IsRewardAvailable
// are not reset here and keep their values.
void GameManager::OnStarted() {
    IsGameEnded = false;
    IsGameFirstLoop = true;
    IsCurrencyUpdated = false;
    ClearSelections();  // the lists are rebuilt below: no selection carries over
    PopUpAdCount = 0;
    IsGreenMode = false;
    IsSnowMode = false;
    IsCityMode = false;
    IsGameLoaded = false;
    SetData();
    SetBusesStatus();
    SetLevelsStatus();
}

template <class T>
T* GameManager::Pick(std::vector<T>& list, size_t index, const char* what) {
    // kNone would fail the range test below too; it returns first so that having no selection is
    // not logged.
    if (index == kNone) return nullptr;
    if (index < list.size()) return &list[index];
    engine::Log(std::string("game manager: the selected ") + what + " " + std::to_string(index) +
                " is past the end of its list of " + std::to_string(list.size()) + "; reading none");
    return nullptr;
}

template <class T>
void GameManager::Select(const std::vector<T>& list, int32_t index, size_t& selected, const char* what) {
    // A negative index is refused like one past the end, so it cannot be used to deselect;
    // ClearSelections does that. The check holds only for the list as it is now, which is why Pick
    // tests the position again.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        engine::Log(std::string("game manager: no ") + what + " " + std::to_string(index) + " in a list of " +
                    std::to_string(list.size()) + "; the selection stays");
        return;
    }
    selected = static_cast<size_t>(index);
}

VehicleItem* GameManager::SelectedBus() { return Pick(BusesDataList, selectedBus_, "bus"); }
LevelItem* GameManager::SelectedGreenLevel() { return Pick(GreenLevelsDataList, selectedGreenLevel_, "green level"); }
LevelItem* GameManager::SelectedSnowLevel() { return Pick(SnowLevelsDataList, selectedSnowLevel_, "snow level"); }
LevelItem* GameManager::SelectedCityLevel() { return Pick(CityLevelsDataList, selectedCityLevel_, "city level"); }

void GameManager::SelectBus(int32_t index) { Select(BusesDataList, index, selectedBus_, "bus"); }
void GameManager::SelectGreenLevel(int32_t index) { Select(GreenLevelsDataList, index, selectedGreenLevel_, "green level"); }
void GameManager::SelectSnowLevel(int32_t index) { Select(SnowLevelsDataList, index, selectedSnowLevel_, "snow level"); }
void GameManager::SelectCityLevel(int32_t index) { Select(CityLevelsDataList, index, selectedCityLevel_, "city level"); }

void GameManager::ClearSelections() {
    selectedBus_ = selectedGreenLevel_ = selectedSnowLevel_ = selectedCityLevel_ = kNone;
}

void GameManager::SetData() {
    BusesDataList = DataProvider::GetVehiclesDataList();
    GreenLevelsDataList = DataProvider::GetGreenLevelsDataList();
    SnowLevelsDataList = DataProvider::GetSnowLevelsDataList();
    CityLevelsDataList = DataProvider::GetCityLevelsDataList();
    if (auto* platform = GetPlatform()) platform->SetKeepScreenAwake(true);
}

void GameManager::SetBusesStatus() {
    Currency = ReadInt(GameUtils::TAG_CURRENCY, 0);
    SelectedBusIndex = ReadInt(GameUtils::SELECTED_TRUCK, 0);
    // An absent key and a balance of 0 read the same, so both get the starting 100 coins, saved at
    // once. This also sets IsCurrencyUpdated, which OnStarted had cleared.
    if (Currency == 0) UpdateCurrencyStatus(GameUtils::START_CURRENCY);
    // An absent lock key reads as locked, so the first bus needs its 0 in the store before the
    // loop below reads it. The write waits for a later save.
    if (!BusesDataList.empty())
        WriteInt(BusesDataList.front().Name + GameUtils::TAG_IS_LOCKED, 0, /*save=*/false);
    for (auto& bus : BusesDataList)
        bus.IsLocked = ReadInt(bus.Name + GameUtils::TAG_IS_LOCKED, GameUtils::DEFAULT_LOCK) != 0;
}

void GameManager::SetLevelsStatus() {
    SetGreenModeLevelsStatus();
    SetSnowModeLevelsStatus();
    SetCityModeLevelsStatus();
}

void GameManager::SetGreenModeLevelsStatus() { SetModeLevelsStatus(GreenLevelsDataList); }
void GameManager::SetSnowModeLevelsStatus() { SetModeLevelsStatus(SnowLevelsDataList); }
void GameManager::SetCityModeLevelsStatus() { SetModeLevelsStatus(CityLevelsDataList); }

// The second level's lock key tells whether the mode has progress, because RecordLevelCompleted
// writes it 0 when the first level is completed. A list of fewer than two levels has no such key
// and is left as built.
void GameManager::SetModeLevelsStatus(std::vector<LevelItem>& levels) {
    if (levels.size() < 2) return;
    if (ReadInt(levels[1].Name + GameUtils::TAG_IS_LOCKED, GameUtils::DEFAULT_LOCK) == 1) {
        // Nothing beyond the first level was ever unlocked: the catalogue's statuses stand.
        WriteInt(levels[0].Name + GameUtils::TAG_IS_LOCKED, 0, /*save=*/true);
        return;
    }
    for (auto& level : levels) {
        const int32_t locked = ReadInt(level.Name + GameUtils::TAG_IS_LOCKED, GameUtils::DEFAULT_LOCK);
        const int32_t completed = ReadInt(level.Name + GameUtils::TAG_IS_COMPLETED, 0);
        // This pass only opens levels, never locks them, and a completion mark counts only on an
        // open level. With "Level2IsLocked" at 0 and no key for "Level3", level 2 opens and level
        // 3 keeps the catalogue's lock.
        if (locked == 0) {
            level.IsLocked = false;
            if (completed == 1) level.IsCompleted = true;
        }
    }
}

void GameManager::UpdateCurrencyStatus(int32_t value, bool save) {
    // Added in 64 bits, since a 32-bit sum could overflow before the clamp: 2147483600 + 100 is
    // held at 2147483647. Zero is no floor: spending 3000 from 100 stores -2900, so the price must
    // be checked before the call.
    const int64_t sum = int64_t{Currency} + value;
    const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    Currency = static_cast<int32_t>(sum < lo ? lo : (sum > hi ? hi : sum));
    WriteInt(GameUtils::TAG_CURRENCY, Currency, save);
    IsCurrencyUpdated = true;
}

// Stored unchecked; SelectedBusIndexInRange does the checking on reading. This index survives a
// restart, while the position set by SelectBus is not stored and does not change here.
void GameManager::UpdateSelectedBusIndex(int32_t index) {
    SelectedBusIndex = index;
    WriteInt(GameUtils::SELECTED_TRUCK, index, /*save=*/true);
}

int32_t GameManager::SelectedBusIndexInRange() const {
    if (SelectedBusIndex >= 0 && static_cast<size_t>(SelectedBusIndex) < BusesDataList.size())
        return SelectedBusIndex;
    engine::Log("game manager: stored bus index " + std::to_string(SelectedBusIndex) +
                " names no bus; using the first bus");
    return 0;
}

int32_t GameManager::GetControlType() const { return ReadInt(GameUtils::CONTROL_TYPE, GameUtils::DEFAULT_CONTROL_TYPE); }
int32_t GameManager::GetControlSide() const { return ReadInt(GameUtils::CONTROL_SIDE, GameUtils::DEFAULT_CONTROL_SIDE); }
int32_t GameManager::GetGraphics() const { return ReadInt(GameUtils::TAG_GRAPHICS, GameUtils::DEFAULT_GRAPHICS); }
int32_t GameManager::GetTrafficStatus() const { return ReadInt(GameUtils::TAG_TRAFFIC, GameUtils::DEFAULT_TRAFFIC); }
int32_t GameManager::GetMiniMapStatus() const { return ReadInt(GameUtils::TAG_MAP, GameUtils::DEFAULT_MINIMAP); }
int32_t GameManager::GetArrowStatus() const { return ReadInt(GameUtils::TAG_ARROW, GameUtils::DEFAULT_ARROW); }

void GameManager::UpdateControlType(int32_t value) { WriteInt(GameUtils::CONTROL_TYPE, value, true); }
void GameManager::UpdateControlSide(int32_t value) { WriteInt(GameUtils::CONTROL_SIDE, value, true); }
void GameManager::UpdateGraphicsSettings(int32_t value) { WriteInt(GameUtils::TAG_GRAPHICS, value, true); }
void GameManager::UpdateTrafficStatus(int32_t value) { WriteInt(GameUtils::TAG_TRAFFIC, value, true); }
void GameManager::UpdateMiniMapStatus(int32_t value) { WriteInt(GameUtils::TAG_MAP, value, true); }
void GameManager::UpdateArrowStatus(int32_t value) { WriteInt(GameUtils::TAG_ARROW, value, true); }

void GameManager::OpenPrivacyPolicy() { OpenLink(PrivacyLink); }

void GameManager::OpenMoreGames() { OpenLink(MoreGamesLink); }

void GameManager::OpenRateUs() {
    engine::Platform* platform = GetPlatform();
    if (!platform) return;
    // Joined without a separator, so the setting has to end exactly where the identifier begins.
    OpenLink(platform->Setting("StoreAppDetailsUrl", "") + platform->PackageIdentifier());
}

void GameManager::OpenLink(const std::string& url) const {
    if (auto* platform = GetPlatform()) platform->OpenURL(url);
}

engine::KeyValueStore* GameManager::Store() const { return GetWorld().Service<engine::KeyValueStore>(); }

engine::Platform* GameManager::GetPlatform() const { return GetWorld().Service<engine::Platform>(); }

int32_t GameManager::ReadInt(const std::string& key, int32_t fallback) const {
    auto* store = Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void GameManager::WriteInt(const std::string& key, int32_t value, bool save) {
    auto* store = Store();
    if (!store) {
        engine::Log("game manager: no key/value store; '" + key + "' is not kept");
        return;
    }
    // Without `save` the value can already be read back but waits for a later Save on this store.
    store->SetInt(key, value);
    if (save) store->Save();
}

}  // namespace game
