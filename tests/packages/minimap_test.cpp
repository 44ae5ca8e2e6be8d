#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/overlay_registry.h"
#include "packages/minimap/minimap.h"

namespace {

using engine::Vec3;

// Two streets: one along z from the origin, one along x crossing it at z = 100.
minimap::RoadMap Streets() {
    minimap::RoadMap map;
    map.AddRoad({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {0, 0, 150}});
    map.AddRoad({{-100, 0, 100}, {-50, 0, 100}, {0, 0, 100.4f}, {50, 0, 100}, {100, 0, 100}});
    return map;
}

TEST(RoadMapTest, RouteFollowsTheRoadsThroughTheCrossing) {
    const auto map = Streets();
    EXPECT_EQ(map.Points().size(), 8u);  // the crossing point is shared
    const auto route = map.Route({1, 0, -3}, {98, 0, 103});
    ASSERT_GE(route.size(), 5u);
    EXPECT_EQ(route.front(), (Vec3{1, 0, -3}));
    EXPECT_EQ(route.back(), (Vec3{98, 0, 103}));
    // It turns at the crossing rather than cutting across.
    bool passesCrossing = false;
    for (const auto& p : route) passesCrossing |= minimap::GroundDistance(p, {0, 0, 100}) < 1.0f;
    EXPECT_TRUE(passesCrossing);
}

TEST(RoadMapTest, WithoutAConnectionTheRouteIsAStraightLine) {
    minimap::RoadMap map;
    map.AddRoad({{0, 0, 0}, {0, 0, 10}});
    map.AddRoad({{500, 0, 0}, {500, 0, 10}});
    const auto route = map.Route({0, 0, 0}, {500, 0, 10});
    EXPECT_EQ(route.size(), 2u);
    EXPECT_TRUE(minimap::RoadMap().Route({1, 2, 3}, {4, 5, 6}).size() == 2u);
}

TEST(MinimapTest, FindsTheRouteToItsDestinationAndDrawsInTheCorner) {
    engine::World world;
    engine::OverlayRegistry overlays;
    world.ProvideService(&overlays);
    auto& bus = world.CreateObject("Bus");
    auto& stop = world.CreateObject("Stop");
    stop.SetPosition({-100, 0, 100});
    auto& mapObject = world.CreateObject("MiniMap", nullptr, false);
    auto& map = mapObject.AddComponent<minimap::Minimap>();
    map.roads = Streets();
    map.start = engine::RefTo(&bus);
    map.destination = engine::RefTo(&stop);
    mapObject.SetActive(true);
    ASSERT_FALSE(map.Route().empty());
    EXPECT_EQ(map.Route().back(), stop.Position());

    engine::DrawList2D list;
    overlays.BuildAll(list, 1920, 1080);
    ASSERT_FALSE(list.vertices.empty());
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.x, 1920 - 24 - 240 - 0.5f);
        EXPECT_LE(v.y, 24 + 240 + 0.5f);
    }

    // A new destination is routed on the next frame; hiding the map stops its drawing.
    auto& drop = world.CreateObject("Drop");
    drop.SetPosition({100, 0, 100});
    map.destination = engine::RefTo(&drop);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(map.Route().back(), drop.Position());
    mapObject.SetActive(false);
    overlays.BuildAll(list, 1920, 1080);
    EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
