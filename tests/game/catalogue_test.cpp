/*
 * Holds the level and bus lists of game::DataProvider to literal values, so a changed price,
 * rating, time or lock in the catalogue fails here until the table beside it changes too. One
 * table pairs each level list's builder with its name prefix and times, and the level tests and
 * the name test walk that table. The lists are built afresh inside each test, so the tests share
 * nothing that one of them could alter for another.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/state/data_provider.h"

namespace {

struct ModeList {
    const char* prefix;
    std::vector<game::LevelItem> (*build)();
    std::array<int, 15> times;
};

// Position i in times belongs to the level with Id i + 1: the third value of the first row, 350,
// is the time of "Level3".
const ModeList kModes[] = {
    {"Level", game::DataProvider::GetGreenLevelsDataList,
     {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500}},
    {"OffLevel", game::DataProvider::GetSnowLevelsDataList,
     {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400}},
    {"CityLevel", game::DataProvider::GetCityLevelsDataList,
     {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400}},
};

TEST(CatalogueTest, LevelsOfEveryModeInIdOrderWithOnlyTheFirstUnlocked) {
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.prefix);
        auto levels = mode.build();
        // Must stop the test on a wrong size, because the loop indexes the 15 entries of times by
        // the list's length.
        ASSERT_EQ(levels.size(), 15u);
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].Id, static_cast<int>(i) + 1);
            EXPECT_EQ(levels[i].Name, mode.prefix + std::to_string(i + 1));
            EXPECT_EQ(levels[i].IsLocked, i != 0);
            EXPECT_FALSE(levels[i].IsCompleted);
            EXPECT_EQ(levels[i].EarnedStars, 0);
            EXPECT_EQ(levels[i].TimeSeconds, mode.times[i]);
        }
    }
}

TEST(CatalogueTest, BusesWithTheirPricesAndRatings) {
    auto buses = game::DataProvider::GetVehiclesDataList();
    ASSERT_EQ(buses.size(), 4u);
    // The ratings are compared with no tolerance, so the provider has to hold exactly these float
    // values.
    const game::VehicleItem expected[] = {
        {1, "Bus1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f},
        {2, "Bus2", true, 3000, 0.5f, 0.4f, 0.45f, 0.5f},
        {3, "Bus3", true, 7000, 0.6f, 0.5f, 0.65f, 0.7f},
        {4, "Bus4", true, 12000, 0.75f, 0.6f, 0.75f, 0.8f},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(buses[i].Id, expected[i].Id);
        EXPECT_EQ(buses[i].Name, expected[i].Name);
        EXPECT_EQ(buses[i].IsLocked, expected[i].IsLocked);
        EXPECT_EQ(buses[i].Price, expected[i].Price);
        EXPECT_EQ(buses[i].Power, expected[i].Power);
        EXPECT_EQ(buses[i].Suspension, expected[i].Suspension);
        EXPECT_EQ(buses[i].Torque, expected[i].Torque);
        EXPECT_EQ(buses[i].Brakes, expected[i].Brakes);
    }
}

TEST(CatalogueTest, EveryCallBuildsIndependentLists) {
    auto first = game::DataProvider::GetSnowLevelsDataList();
    auto second = game::DataProvider::GetSnowLevelsDataList();
    // Index 4 is a locked level. Unlocking it in one list must show neither in a list built before
    // the change nor in one built after it.
    first[4].IsLocked = false;
    EXPECT_TRUE(second[4].IsLocked);
    EXPECT_TRUE(game::DataProvider::GetSnowLevelsDataList()[4].IsLocked);
}

TEST(CatalogueTest, NamesAreDistinctAcrossAllLists) {
    // The set drops repeats while count does not: 3 x 15 levels and 4 buses give 49, and one
    // shared name would leave 48 in the set.
    std::set<std::string> names;
    size_t count = 0;
    for (const auto& mode : kModes)
        for (const auto& level : mode.build()) names.insert(level.Name), ++count;
    for (const auto& bus : game::DataProvider::GetVehiclesDataList()) names.insert(bus.Name), ++count;
    EXPECT_EQ(names.size(), count);
}

}  // namespace
