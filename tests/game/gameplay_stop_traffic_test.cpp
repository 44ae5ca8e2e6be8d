// The bus put down at a stop where the traffic queues: a car the bus lands on is moved out of
// its way (far off, on free road), a car clear of it stays where it stands.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/level_fixture.h"
#include "packages/traffic/bus_footprint.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"

namespace {

using test::LevelFixture;

constexpr float kHalfRoadM = 150.0f;  // the street runs this far either side of the stop

class GameplayStopTrafficTest : public LevelFixture {
protected:
    traffic::TrafficManager* manager = nullptr;

    // A straight two-way street through the first stop, its lane 0 running along the bus's
    // heading there right under the stop, and the level's traffic on it.
    void StartWithStreet() {
        Start();
        const engine::GameObject& stop = *Obj("Stop1");
        const engine::Vec3 forward = engine::Normalized(engine::Vec3{stop.Forward().x, 0.0f, stop.Forward().z});
        const engine::Vec3 left{-forward.z, 0.0f, forward.x};
        const engine::Vec3 at{stop.Position().x, 0.0f, stop.Position().z};
        traffic::RoadNetworkData data;
        data.nodes = {{at - forward * kHalfRoadM}, {at + forward * kHalfRoadM}};
        data.lanes = {{0, 1, {at - forward * kHalfRoadM, at + forward * kHalfRoadM}},
                      {1, 0, {at + forward * kHalfRoadM + left * 3.5f, at - forward * kHalfRoadM + left * 3.5f}}};
        engine::GameObject& root = *levels->CityTraffic.Get();
        manager = &root.AddComponent<traffic::TrafficManager>();
        manager->SetGraph(traffic::RoadGraph::Build(data));
        manager->SetBus(&Bus());
        root.SetActive(true);
    }
    // A car standing on lane 0, `ahead` metres past the stop.
    traffic::TrafficCar& StandingCar(float ahead) {
        traffic::TrafficCar* car = manager->AddCar(world->CreateObject("TrafficCar1"), 0, kHalfRoadM + ahead);
        car->SetCruiseSpeed(0.0f);
        return *car;
    }
    traffic::Footprint BusFootprint() const { return {Bus().Position(), Bus().Forward(), 1.3f, 6.0f}; }
    static traffic::Footprint BodyOf(const traffic::TrafficCar& car) {
        return {car.Object().Position(), car.Object().Forward(), car.Settings().width * 0.5f,
                car.Settings().length * 0.5f};
    }
};

TEST_F(GameplayStopTrafficTest, TheCarTheBusIsPutOntoAtAStopIsMovedFarOutOfItsWay) {
    StartWithStreet();
    traffic::TrafficCar& car = StandingCar(4.0f);  // queued where the bus's front half will stand
    Frames(2);
    ASSERT_EQ(car.Speed(), 0.0f);
    engine::LogCapture log;
    PlaceBusAt("Stop1");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    EXPECT_FALSE(traffic::Overlaps(BusFootprint(), BodyOf(car), traffic::kClearOfBusM));
    engine::Vec3 away = car.Object().Position() - Bus().Position();
    away.y = 0.0f;
    EXPECT_GE(engine::Length(away), traffic::kRecycleClearanceM);
    EXPECT_TRUE(log.Contains("TrafficCar1' moved out of the bus's way"));
    // Boarding goes on as ever, with the car well away from the bus all along.
    Seconds(3.0);
    EXPECT_TRUE(gameplay->IsAtStop());
    EXPECT_FALSE(traffic::Overlaps(BusFootprint(), BodyOf(car), traffic::kClearOfBusM));
}

TEST_F(GameplayStopTrafficTest, ACarClearOfTheBusAtTheStopStaysWhereItStands) {
    StartWithStreet();
    traffic::TrafficCar& car = StandingCar(6.0f + 2.25f + 3.0f);  // 3 m ahead of where the nose will be
    Frames(2);
    const engine::Vec3 was = car.Object().Position();
    PlaceBusAt("Stop1");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    EXPECT_LT(engine::Distance(car.Object().Position(), was), 1e-3f);
}

}  // namespace
