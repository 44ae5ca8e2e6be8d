/*
 * Builds the starting catalogue from tables compiled into the code. The three level getters share
 * BuildLevels and differ in key prefix and time table, while the buses are spelled out one by one.
 * The locks given here are a new player's; GameManager lays the stored ones over them.
 */
#include "game/state/data_provider.h"

#include <array>
#include <string>

namespace game {

namespace {
constexpr int kLevelsPerMode = 15;

// A row shorter than kLevelsPerMode would still compile and leave the last levels with 0 seconds.
constexpr std::array<int, kLevelsPerMode> kGreenTimes = {250, 300, 350, 300, 350, 300, 450, 350,
                                                         400, 450, 350, 350, 450, 470, 500};
// Snow and City share their nominal times.
constexpr std::array<int, kLevelsPerMode> kSnowAndCityTimes = {250, 350, 300, 300, 300, 330, 300, 350,
                                                               250, 270, 270, 350, 350, 350, 400};

std::vector<LevelItem> BuildLevels(const char* prefix, const std::array<int, kLevelsPerMode>& times) {
    std::vector<LevelItem> levels;
    levels.reserve(kLevelsPerMode);
    for (int i = 0; i < kLevelsPerMode; ++i) {
        const int id = i + 1;
        // Only Id 1 starts open. Times count from 0 and Ids from 1: i = 4 in the green list makes
        // "Level5" with 350 seconds.
        levels.emplace_back(id, prefix + std::to_string(id), /*isLocked=*/id != 1, /*earnedStars=*/0, times[i]);
    }
    return levels;
}
}  // namespace

std::vector<VehicleItem> DataProvider::GetVehiclesDataList() {
    return {
        VehicleItem(1, "Bus1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f),
        VehicleItem(2, "Bus2", true, 3000, 0.5f, 0.4f, 0.45f, 0.5f),
        VehicleItem(3, "Bus3", true, 7000, 0.6f, 0.5f, 0.65f, 0.7f),
        VehicleItem(4, "Bus4", true, 12000, 0.75f, 0.6f, 0.75f, 0.8f),
    };
}

std::vector<LevelItem> DataProvider::GetGreenLevelsDataList() { return BuildLevels("Level", kGreenTimes); }

std::vector<LevelItem> DataProvider::GetSnowLevelsDataList() { return BuildLevels("OffLevel", kSnowAndCityTimes); }

std::vector<LevelItem> DataProvider::GetCityLevelsDataList() { return BuildLevels("CityLevel", kSnowAndCityTimes); }

}  // namespace game
