/*
 * Checks when overlaps between trigger volumes and other colliders are reported, and to which
 * side. Tests build objects through the fixture, attach a log component to the sides of interest,
 * advance the simulation with Steps() and then compare the recorded enter, stay and exit events.
 * Logs are attached before the first step so that the opening enter is captured. Later cases cover
 * what suppresses or ends contacts: inactive objects, layer pairs, zero time scale and hiding from
 * within a callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A box body slides along +x at 6 m/s with no gravity through a 2 m trigger at x = 0.
class TriggerTest : public test::PhysicsFixture {
protected:
    void SetUp() override { physics.SetGravity({0, 0, 0}); }

    // With the default start, the box (half width 0.5) touches the trigger (half width 1) when its
    // centre reaches -1.5, after 1.5 m or about 15 steps.
    engine::GameObject& Slider(float startX = -3.0f) {
        auto& bus = Body("Bus", {startX, 0, 0}, {1, 1, 1});
        bus.GetComponent<engine::RigidBody>()->SetVelocity({6, 0, 0});
        return bus;
    }
};

TEST_F(TriggerTest, PassingThroughEntersOnceStaysEveryStepAndLeavesOnce) {
    auto& stop = Volume("Stop", {0, 0, 0}, {2, 2, 2});
    stop.SetTag("PickPoint");
    auto& stopLog = stop.AddComponent<test::ContactLog>();
    auto& bus = Slider();
    auto& busLog = bus.AddComponent<test::ContactLog>();
    bus.GetComponent<engine::RigidBody>()->SetVelocity({6, 0, 0});
    Steps(120);  // 12 m: in at about x = -1.5, out at about x = 1.5

    // The pointer comparison picks the opposite side's name, since each log records the object it
    // met, not its own.
    for (auto* log : {&busLog, &stopLog}) {
        EXPECT_EQ(log->Count(log == &busLog ? "enter:Stop" : "enter:Bus"), 1);
        EXPECT_EQ(log->Count(log == &busLog ? "exit:Stop" : "exit:Bus"), 1);
    }
    // 3 m of overlap at 6 m/s is about 30 steps, each reported.
    EXPECT_NEAR(busLog.Count("stay:Stop"), 30, 3);
    EXPECT_EQ(busLog.events.front(), "enter:Stop");
    EXPECT_EQ(busLog.events[1], "stay:Stop");  // the entering step reports its stay too
    EXPECT_EQ(busLog.events.back(), "exit:Stop");
    EXPECT_EQ(busLog.tags.front(), "PickPoint");
}

TEST_F(TriggerTest, HiddenVolumeMeetsNothing) {
    auto& stop = Volume("Stop", {0, 0, 0}, {2, 2, 2}, /*active=*/false);
    auto& log = Slider().AddComponent<test::ContactLog>();
    Steps(120);
    EXPECT_THAT(log.events, IsEmpty());
    EXPECT_FALSE(stop.ActiveInHierarchy());
}

TEST_F(TriggerTest, HidingAVolumeDuringTheOverlapEndsItForTheOtherSide) {
    auto& stop = Volume("Stop", {0, 0, 0}, {2, 2, 2});
    auto& stopLog = stop.AddComponent<test::ContactLog>();
    auto& bus = Body("Bus", {0, 0, 0}, {1, 1, 1});
    auto& busLog = bus.AddComponent<test::ContactLog>();
    Steps(3);
    stop.SetActive(false);
    Steps(1);
    EXPECT_EQ(busLog.events.back(), "exit:Stop");
    // Taken after the hiding step, so the comparison below covers just the five steps that follow.
    const size_t stopEvents = stopLog.events.size();
    Steps(5);
    EXPECT_EQ(busLog.Count("exit:Stop"), 1);
    EXPECT_EQ(stopLog.events.size(), stopEvents);  // the hidden side hears nothing
    // Shown again around the body that is still inside: a new enter.
    stop.SetActive(true);
    Steps(1);
    EXPECT_EQ(busLog.Count("enter:Stop"), 2);
}

TEST_F(TriggerTest, VolumeCarriedByABodyMeetsAStaticVolume) {
    Volume("Checkpoint", {0, 0, 0}, {2, 2, 2});
    auto& bus = Slider();
    // The sensor is created inactive and switched on once its box is sized and marked as a
    // trigger, so it never takes part in a step half configured. As a child of the bus it is
    // carried through the checkpoint.
    auto& sensor = world.CreateObject("BusSensor", &bus, false);
    auto& box = sensor.AddComponent<engine::BoxCollider>();
    box.SetSize({0.5f, 0.5f, 0.5f});
    box.SetTrigger(true);
    auto& log = sensor.AddComponent<test::ContactLog>();
    sensor.SetActive(true);
    bus.GetComponent<engine::RigidBody>()->SetVelocity({6, 0, 0});
    Steps(120);
    EXPECT_EQ(log.Count("enter:Checkpoint"), 1);
    EXPECT_EQ(log.Count("exit:Checkpoint"), 1);
}

TEST_F(TriggerTest, TwoStaticVolumesDoNotMeet) {
    auto& a = Volume("A", {0, 0, 0}, {2, 2, 2});
    // A spans -1 to 1 and B spans -0.5 to 1.5 on x, so they share 1.5 m and the lack of events is
    // not due to distance.
    Volume("B", {0.5f, 0, 0}, {2, 2, 2});
    auto& log = a.AddComponent<test::ContactLog>();
    Steps(10);
    EXPECT_THAT(log.events, IsEmpty());
}

TEST_F(TriggerTest, LayersThatDoNotMeetGetNoContact) {
    auto& stop = Volume("Stop", {0, 0, 0}, {2, 2, 2});
    stop.SetLayer(3);
    auto& bus = Body("Bus", {0, 0, 0}, {1, 1, 1});
    bus.SetLayer(5);
    auto& log = bus.AddComponent<test::ContactLog>();
    physics.SetLayersCollide(3, 5, false);
    Steps(5);
    EXPECT_THAT(log.events, IsEmpty());
    // The pair is given in the opposite order from the call above, so this also checks that the
    // layer setting is symmetric. The bodies have not moved, and re-enabling the pair yields a
    // fresh enter in the next step.
    physics.SetLayersCollide(5, 3, true);
    Steps(1);
    EXPECT_THAT(log.events, ElementsAre("enter:Stop", "stay:Stop"));
}

TEST_F(TriggerTest, NoStepsAndNoContactsAtTimeScaleZero) {
    Volume("Stop", {0, 0, 0}, {2, 2, 2});
    auto& bus = Slider();
    auto& log = bus.AddComponent<test::ContactLog>();
    world.SetTimeScale(0.0f);
    Steps(120);
    EXPECT_THAT(log.events, IsEmpty());
    // An unmoved body shows that no step ran, rather than that contacts were merely silenced.
    EXPECT_FLOAT_EQ(bus.Position().x, -3.0f);
}

// Hides the volume it enters, as the bus does with a checkpoint; the world is locked then.
class HideOnEnter : public engine::Component, public engine::TriggerListener {
public:
    int enters = 0;
    void OnTriggerEnter(engine::Collider& other) override {
        ++enters;
        other.Object().SetActive(false);
        EXPECT_TRUE(other.Object().ActiveInHierarchy());  // applied after the callbacks
    }
};

TEST_F(TriggerTest, HidingFromAContactCallbackWaitsUntilTheCallbacksAreDone) {
    auto& first = Volume("CP1", {0, 0, 0}, {2, 2, 2});
    auto& second = Volume("CP2", {0, 0, 0}, {2, 2, 2});
    auto& bus = Body("Bus", {0, 0, 0}, {1, 1, 1});
    auto& hider = bus.AddComponent<HideOnEnter>();
    Steps(2);
    // Both enters arrive although the first callback already asked to hide its volume: a
    // deactivation requested in one callback does not cancel those still to come.
    EXPECT_EQ(hider.enters, 2);
    EXPECT_FALSE(first.ActiveInHierarchy());
    EXPECT_FALSE(second.ActiveInHierarchy());
    // The second step runs with both volumes hidden, and no overlap may remain recorded after it.
    EXPECT_EQ(physics.OverlapCount(), 0u);
}

}  // namespace
