#pragma once
// The fixed catalogue of buses and levels, compiled into the game. Every call builds new lists.
#include <vector>

#include "game/state/catalogue_items.h"

namespace game {

class DataProvider {
public:
    static std::vector<VehicleItem> GetVehiclesDataList();   // 4 buses, in Id order
    static std::vector<LevelItem> GetGreenLevelsDataList();  // "Level1".."Level15"
    static std::vector<LevelItem> GetSnowLevelsDataList();   // "OffLevel1".."OffLevel15"
    static std::vector<LevelItem> GetCityLevelsDataList();   // "CityLevel1".."CityLevel15"
};

}  // namespace game
