#pragma once
// The player's state for the whole run: the catalogue with its statuses, the coins, the
// selections, the settings, and the flags by which the scenes hand over to one another.
// Everything that outlasts a restart lives in the key/value store; every write is saved at once
// unless noted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/state/catalogue_items.h"

namespace engine {
class KeyValueStore;
class Platform;
}  // namespace engine

namespace game {

class GameManager : public engine::Component {
public:
    // Set in the scene.
    std::string MoreGamesLink;
    std::string PrivacyLink;

    std::vector<VehicleItem> BusesDataList;
    std::vector<LevelItem> GreenLevelsDataList;
    std::vector<LevelItem> SnowLevelsDataList;
    std::vector<LevelItem> CityLevelsDataList;

    bool IsGameFirstLoop = false;
    bool IsCurrencyUpdated = false;
    int32_t Currency = 0;          // mirror of "Curreny"
    int32_t SelectedBusIndex = 0;  // mirror of "SelectedTruck"; may hold any stored value
    int32_t PopUpAdCount = 0;
    bool IsGameEnded = false;
    bool IsGreenMode = false;
    bool IsSnowMode = false;
    bool IsCityMode = false;
    bool IsGameLoaded = false;
    bool IsGameFirstLoopCompleted = false;
    bool IsRewardAvailable = false;

    // The registered instance; when none is registered yet, the game manager of the loaded
    // scenes is registered and kept across scene loads. nullptr when there is none.
    static GameManager* Instance();

    // The selected records, kept as positions in the lists above so that a list that grows or is
    // rebuilt never leaves a selection dangling. Each read checks the position against the list
    // as it is now: nullptr when nothing is selected, or (logged) when the list no longer reaches
    // it. The record returned is the list's own, valid until that list next changes. O(1).
    VehicleItem* SelectedBus();
    LevelItem* SelectedGreenLevel();
    LevelItem* SelectedSnowLevel();
    LevelItem* SelectedCityLevel();
    // Selects the record at `index` (0-based) of its list; an index outside the list logs one
    // line and keeps the selection as it was.
    void SelectBus(int32_t index);
    void SelectGreenLevel(int32_t index);
    void SelectSnowLevel(int32_t index);
    void SelectCityLevel(int32_t index);
    // Selects nothing in every list.
    void ClearSelections();

    void SetBusesStatus();
    void SetLevelsStatus();
    void SetGreenModeLevelsStatus();
    void SetSnowModeLevelsStatus();
    void SetCityModeLevelsStatus();

    // Adds `value` (negative spends) to the coins, stores and saves them. The sum saturates at
    // the limits of a 32-bit balance instead of wrapping. With `save` false the new balance waits
    // in the store for the next save, so that it lands in one transaction with the writes that
    // follow (a purchase: coins, unlock and selection survive a quit together or not at all).
    void UpdateCurrencyStatus(int32_t value, bool save = true);
    void UpdateSelectedBusIndex(int32_t index);
    // SelectedBusIndex when it names a bus of the catalogue, otherwise 0 (the stored key is kept).
    int32_t SelectedBusIndexInRange() const;

    // Settings, read from the store on every call.
    int32_t GetControlType() const;
    int32_t GetControlSide() const;
    int32_t GetGraphics() const;
    int32_t GetTrafficStatus() const;
    int32_t GetMiniMapStatus() const;
    int32_t GetArrowStatus() const;
    // Stored and saved as given; the callers keep them in range.
    void UpdateControlType(int32_t value);
    void UpdateControlSide(int32_t value);
    void UpdateGraphicsSettings(int32_t value);
    void UpdateTrafficStatus(int32_t value);
    void UpdateMiniMapStatus(int32_t value);
    void UpdateArrowStatus(int32_t value);

    void OpenPrivacyPolicy();
    void OpenMoreGames();
    // This app's page in the app store: the store's app-details address + the package identifier.
    void OpenRateUs();

    // The store this game manager reads and writes; nullptr when the world provides none.
    engine::KeyValueStore* Store() const;

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    // A position in one list; kNone when nothing is selected.
    static constexpr size_t kNone = SIZE_MAX;
    template <class T>
    static T* Pick(std::vector<T>& list, size_t index, const char* what);
    template <class T>
    static void Select(const std::vector<T>& list, int32_t index, size_t& selected, const char* what);

    size_t selectedBus_ = kNone;
    size_t selectedGreenLevel_ = kNone;
    size_t selectedSnowLevel_ = kNone;
    size_t selectedCityLevel_ = kNone;

    void SetData();
    void SetModeLevelsStatus(std::vector<LevelItem>& levels);
    int32_t ReadInt(const std::string& key, int32_t fallback) const;
    void WriteInt(const std::string& key, int32_t value, bool save);
    void OpenLink(const std::string& url) const;
    engine::Platform* GetPlatform() const;
};

}  // namespace game
