// Rivers of a level: where a road crosses one a bridge is found, its water beside the road fails
// a bus but none lies on the road, and its channel cuts the ground only near the river.
#include <gtest/gtest.h>

#include <cmath>

#include "game/level/level_definition.h"

namespace {

using engine::Vec3;

// A road along z through the origin and a river along x crossing it at z = 20 at right angles.
game::LevelDefinition RoadAndRiver(float riverWidth = 12.0f) {
    game::LevelDefinition level;
    level.roads.push_back({"main", 8.0f, {{0, 0, -100}, {0, 0, 0}, {0, 0, 100}}});
    level.rivers.push_back({riverWidth, 2.0f, -2.0f, {{-150, 0, 20}, {150, 0, 20}}});
    return level;
}

TEST(LevelRiversTest, ARoadOverARiverGetsOneBridgeSpanningTheChannelAndItsBanks) {
    const auto crossings = game::RiverCrossings(RoadAndRiver());
    ASSERT_EQ(crossings.size(), 1u);  // found once though the road's segments share a point nearby
    EXPECT_NEAR(crossings[0].point.z, 20.0f, 1e-3f);
    EXPECT_NEAR(crossings[0].roadDirection.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(crossings[0].roadWidthM, 8.0f);
    EXPECT_NEAR(crossings[0].bridgeLengthM, 2.0f * (6.0f + game::kRiverBankM + 1.0f), 1e-3f);

    game::LevelDefinition slanted = RoadAndRiver();
    slanted.rivers[0].points = {{-100, 0, -80}, {100, 0, 120}};  // 45 degrees: a longer deck
    const auto slant = game::RiverCrossings(slanted);
    ASSERT_EQ(slant.size(), 1u);
    EXPECT_NEAR(slant[0].bridgeLengthM, crossings[0].bridgeLengthM * std::sqrt(2.0f), 0.01f);

    game::LevelDefinition apart = RoadAndRiver();
    apart.rivers[0].points = {{50, 0, -150}, {50, 0, 150}};  // beside the road, never across
    EXPECT_TRUE(game::RiverCrossings(apart).empty());
}

TEST(LevelRiversTest, FailVolumesCoverTheWaterButLeaveTheRoadAndItsVergeDry) {
    const game::LevelDefinition level = RoadAndRiver();
    const auto volumes = game::RiverWaterVolumes(level);
    ASSERT_FALSE(volumes.empty());
    float nearestX = 1e9f;
    for (const game::LevelVolume& v : volumes) {
        EXPECT_NEAR(v.pose.position.z, 20.0f, 1e-3f);
        EXPECT_FLOAT_EQ(v.pose.position.y, -4.0f);  // from the bed
        EXPECT_FLOAT_EQ(v.pose.position.y + v.size.y, -2.0f);  // to the water line, no higher
        EXPECT_FLOAT_EQ(v.size.x, 12.0f - 2.0f * game::kRiverShallowsM);  // the shallows left out
        nearestX = std::fmin(nearestX, std::fabs(v.pose.position.x) - v.size.z / 2.0f);
    }
    EXPECT_GE(nearestX, 4.0f + game::kRiverRoadClearanceM);
    // Water on both sides of the bridge, out to the ends of the river.
    int west = 0, east = 0;
    for (const game::LevelVolume& v : volumes) (v.pose.position.x < 0 ? west : east)++;
    EXPECT_GE(west, 13);
    EXPECT_GE(east, 13);
}

TEST(LevelRiversTest, TheChannelCutsDownToTheBedAtTheRiverAndNothingAwayFromIt) {
    const game::LevelDefinition level = RoadAndRiver();
    struct Case {
        Vec3 at;
        float expected;
    } cases[] = {
        {{60, 0, 20}, -4.0f},                                    // mid-river: the bed
        {{60, 0, 20 + 6.0f + game::kRiverBankM + 0.1f}, 0.0f},  // past the bank: the land
        {{60, 0, -60}, 0.0f},                                    // far away
    };
    for (const Case& c : cases) EXPECT_NEAR(game::RiverCutHeight(level, c.at.x, c.at.z, 0.0f), c.expected, 1e-3f);
    // The water line lies within the channel: below the surface there, above it past the banks.
    EXPECT_LT(game::RiverCutHeight(level, 60, 20 + 5.0f, 0.0f), -2.0f);
    EXPECT_GT(game::RiverCutHeight(level, 60, 20 + 8.0f, 0.0f), -2.0f);
    // A cut never raises the ground.
    EXPECT_FLOAT_EQ(game::RiverCutHeight(level, 60, 20, -10.0f), -10.0f);
}

}  // namespace
