/*
 * Drives a bus through a scripted driver and checks how the exhaust sets the play state and
 * particle budget of its two emitters. Each test holds an input through Throttle, lets physics
 * steps carry it from the driver to the car controller and on to the exhaust, then reads the
 * emitters. SetUp keeps the bus inactive until all components are wired together.
 */
#include <gtest/gtest.h>

#include "game/level/vehicle_exhaust.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_presets.h"
#include "support/physics_fixture.h"

namespace {

// A bus with two exhaust emitters standing on flat ground.
class VehicleExhaustTest : public test::PhysicsFixture {
protected:
    engine::GameObject& bus = world.CreateObject("Bus", nullptr, false);
    vehicle::CarController* car = nullptr;
    vehicle::ScriptedDriver* script = nullptr;
    game::VehicleExhaust* exhaust = nullptr;
    std::vector<engine::ParticleSystem*> emitters;

    void SetUp() override {
        Ground(0.0f);
        std::string error;
        const auto tuning = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(0, error);
        // A failed load ends SetUp here, before the dereference below, and prints the loader's
        // message.
        ASSERT_TRUE(tuning) << error;
        car = &vehicle::CarController::Equip(bus, *tuning);
        script = &bus.AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(script);
        for (const char* name : {"SmokeLeft", "SmokeRight"})
            emitters.push_back(&world.CreateObject(name, &bus).AddComponent<engine::ParticleSystem>());
        exhaust = &bus.AddComponent<game::VehicleExhaust>();
        exhaust->MinimumParticles = 5;
        exhaust->MaximumParticles = 40;
        for (auto* e : emitters) exhaust->SmokeParticle.push_back(engine::RefTo(e));
        bus.SetLocalPosition({0, 0.3f, 0});
        bus.SetActive(true);
    }

    void Throttle(float t) {
        vehicle::DriverInput input;
        input.throttle = t;
        script->Hold(input);
        Steps(2);  // the controller applies it in a physics step; the exhaust reads it after
    }
};

TEST_F(VehicleExhaustTest, BudgetFollowsTheThrottleAroundItsThreshold) {
    // 0.34 and 0.35 bracket the switch, which includes 0.35 itself. The closing 0.2 follows full
    // throttle, so it shows the budget dropping back to 5 instead of latching at 40.
    const struct {
        float throttle;
        int32_t budget;
    } cases[] = {{0.0f, 5}, {0.34f, 5}, {0.35f, 40}, {1.0f, 40}, {0.2f, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throttle);
        Throttle(c.throttle);
        for (auto* e : emitters) {
            EXPECT_TRUE(e->IsPlaying());
            EXPECT_EQ(e->MaxParticles(), c.budget);
        }
    }
}

TEST_F(VehicleExhaustTest, EngineOffStopsEveryEmitterAndOnStartsThemAgain) {
    Throttle(1.0f);
    car->SetEngineRunning(false);
    Steps(1);
    for (auto* e : emitters) EXPECT_FALSE(e->IsPlaying());
    car->SetEngineRunning(true);
    // 0.1 lies below the switch, so a budget of 5 shows that it is worked out anew after the
    // restart and not kept from full throttle.
    Throttle(0.1f);
    for (auto* e : emitters) {
        EXPECT_TRUE(e->IsPlaying());
        EXPECT_EQ(e->MaxParticles(), 5);
    }
}

TEST_F(VehicleExhaustTest, WithoutACarControllerTheEmittersStayAsTheyAre) {
    Throttle(1.0f);
    car->Destroy();
    Steps(1);
    // Only one emitter is stopped by hand. An exhaust still acting without its controller could
    // restart it, stop the other one or change the budget of 40.
    emitters[0]->Stop();
    Steps(3);
    EXPECT_FALSE(emitters[0]->IsPlaying());
    EXPECT_TRUE(emitters[1]->IsPlaying());
    EXPECT_EQ(emitters[1]->MaxParticles(), 40);
}

TEST_F(VehicleExhaustTest, AnEmptyEmitterListDoesNothing) {
    exhaust->SmokeParticle.clear();
    Throttle(1.0f);
    for (auto* e : emitters) EXPECT_FALSE(e->IsPlaying());
}

}  // namespace
