#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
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

// The destination is a white diamond, held inside the square when it lies beyond the map's
// reach, and every light mark has a dark casing under it so the map reads over snow.
TEST(MinimapTest, TheDestinationStaysOnTheMapAndTheMarksHaveDarkCasings) {
    engine::OverlayRegistry overlays;  // outlives the world, which removes the map from it
    engine::World world;
    world.ProvideService(&overlays);
    auto& bus = world.CreateObject("Bus");
    auto& far = world.CreateObject("FarStop");
    far.SetPosition({0, 0, 5000});
    auto& mapObject = world.CreateObject("MiniMap", nullptr, false);
    auto& map = mapObject.AddComponent<minimap::Minimap>();
    map.roads = Streets();
    map.start = engine::RefTo(&bus);
    map.destination = engine::RefTo(&far);
    map.rightClearancePx = 180.0f;
    mapObject.SetActive(true);

    engine::DrawList2D list;
    overlays.BuildAll(list, 1920, 1080);
    const float right = 1920 - 24 - 180, left = right - 240, top = 24, bottom = 24 + 240;
    int white = 0, dark = 0;
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.x, left - 0.5f);
        EXPECT_LE(v.x, right + 0.5f) << "the map keeps clear of the corner's buttons";
        EXPECT_GE(v.y, top - 0.5f);
        EXPECT_LE(v.y, bottom + 0.5f);
        if (v.r == 250 && v.g == 250 && v.b == 250) {
            ++white;
            EXPECT_LT(v.y, top + 40.0f) << "ahead of the bus is up: the far stop is held at the top edge";
        }
        if (v.r < 20 && v.g < 20 && v.b < 20 && v.a == 255) ++dark;
    }
    EXPECT_EQ(white, 4) << "one diamond";
    EXPECT_GE(dark, 4 * 3) << "casings under the route, the destination and the bus";
}

// Given a UI frame, the map fills that rect's square as the canvas lays it out for the window,
// so it keeps its place among the screen's widgets at every window shape.
TEST(MinimapTest, AFrameOfTheUiPlacesAndSizesTheSquare) {
    engine::OverlayRegistry overlays;
    engine::Screen screen{1280, 1024};
    engine::World world;
    world.ProvideService(&overlays);
    world.ProvideService(&screen);
    engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
    engine::RectTransform& box = engine::CreateUiObject(world, "MiniMapFrame", canvas.Object());
    box.SetAnchors({1, 1}, {1, 1});
    box.pivot = {1, 1};
    box.anchoredPosition = {-204, -24};
    box.sizeDelta = {240, 240};
    auto& bus = world.CreateObject("Bus");
    auto& mapObject = world.CreateObject("MiniMap", nullptr, false);
    auto& map = mapObject.AddComponent<minimap::Minimap>();
    map.roads = Streets();
    map.start = engine::RefTo(&bus);
    map.frame = engine::RefTo(&box);
    mapObject.SetActive(true);
    world.Step(1.0 / 60.0);

    for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{2560, 1080}, std::pair{800, 600}}) {
        screen.widthPx = width;
        screen.heightPx = height;
        const engine::UiRect px = box.ScreenRect();
        ASSERT_GT(px.width, 10.0f);
        engine::DrawList2D list;
        overlays.BuildAll(list, width, height);
        ASSERT_FALSE(list.vertices.empty());
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const auto& v : list.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        EXPECT_NEAR(left, px.x, 0.5f);
        EXPECT_NEAR(right, px.x + px.width, 0.5f);
        EXPECT_NEAR(top, px.y, 0.5f);
        EXPECT_NEAR(bottom, px.y + px.height, 0.5f);
    }
}

}  // namespace
