// A passenger's walk: its figure's path under the bus, the reach radius, facing, and sitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/level_fixture.h"

namespace {

using test::LevelFixture;

// Each test plays a real boarding and compares the walking passenger with the way point objects
// under the bus. Passengers named in definition.stops must be set before Start(), since the level
// is built from them. The bus is then parked at Stop1, the door button clicked and time stepped
// until the walk component is enabled. Tests that move a passenger or a way point by hand fit that
// change into this sequence, mostly before the click.
class PassengerMoveTest : public LevelFixture {
protected:
    // Works only while the passenger still carries the component: the Female1 test waits for it to
    // disappear as the sign that the walk is over.
    game::PassengerMove& Walk(const std::string& name) { return *Obj(name)->GetComponent<game::PassengerMove>(); }
    // Needs Start() first. A failed ASSERT returns from this helper only, so the calling test
    // would still go on to its own checks.
    void OpenDoors() {
        PlaceBusAt("Stop1");
        ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
        ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
        // front() on an empty list is undefined, so this has to stop the helper first.
        ASSERT_FALSE(gameplay->Passengers.empty());
        engine::GameObject& first = *gameplay->Passengers.front();
        ASSERT_TRUE(StepUntil([&] { return first.GetComponent<game::PassengerMove>()->IsEnabled(); }, 5.0));
    }
};

TEST_F(PassengerMoveTest, EachFigureTakesItsGroupsPathInChildOrder) {
    definition.stops = {{"Male1", "Male2", "Male3", "Female1", "Female2"}};
    Start();
    OpenDoors();
    Frames(1);
    const struct {
        const char* figure;
        const char* group;
        // The value handed to NumberOfWaypoints, which is not always the group's number: Female1
        // passes 2 but walks WayPoints4, Female2 passes 4 but walks WayPoints5. Every row still
        // expects three points.
        int counter;
    } cases[] = {{"Male1", "WayPoints1", 1}, {"Male2", "WayPoints2", 2}, {"Male3", "WayPoints3", 3},
                 {"Female1", "WayPoints4", 2}, {"Female2", "WayPoints5", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        game::PassengerMove& walk = Walk(c.figure);
        const engine::GameObject* group = Bus().Find(c.group);
        ASSERT_EQ(walk.wayPointsObject.Get(), group);
        EXPECT_EQ(walk.NumberOfWaypoints(c.counter), 3);
        // Must be an ASSERT, because the loop below indexes 0 to 2 without a check.
        ASSERT_EQ(walk.wayPoints.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(walk.wayPoints[i].Get(), group->Children()[i]);
    }
}

TEST_F(PassengerMoveTest, Female1EndsOnTheLastPointOfWayPoints4WithItsPoseAndStaysThereKinematic) {
    Start();
    // Its volume for the bus to run into, as a level's passengers carry it.
    engine::GameObject& personal = world->CreateObject("Personal", Obj("Female1"));
    personal.SetTag("Passenger");
    auto& volume = personal.AddComponent<engine::BoxCollider>();
    volume.SetSize({0.7f, 1.8f, 0.7f});
    volume.SetTrigger(true);
    OpenDoors();
    engine::GameObject& passenger = *Obj("Female1");
    EXPECT_TRUE(volume.IsEnabled()) << "it can still be run into while it walks";
    const engine::GameObject& seat = *Bus().Find("WayPoints4/Point3");
    // The component is looked up anew on every step, so the removal is seen without holding a
    // pointer to it.
    ASSERT_TRUE(StepUntil([&] { return passenger.GetComponent<game::PassengerMove>() == nullptr; }, 30.0));
    EXPECT_LT(engine::Distance(passenger.Position(), seat.Position()), 1e-4f);
    const engine::Quat q = passenger.Rotation(), r = seat.Rotation();
    // q and -q describe the same rotation, so the sign of the four-part dot product is dropped:
    // equal poses give 1 or -1, and both pass.
    EXPECT_NEAR(std::abs(q.w * r.w + q.x * r.x + q.y * r.y + q.z * r.z), 1.0f, 1e-5f);
    EXPECT_EQ(passenger.Parent(), &seat);
    EXPECT_TRUE(passenger.GetComponent<engine::Animator>()->GetBool("Sit"));
    EXPECT_TRUE(passenger.GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_FALSE(volume.IsEnabled()) << "a seated passenger's volume would only ride along inside the bus";
    Frames(20);  // it does not drop while waiting for the others
    EXPECT_LT(engine::Distance(passenger.Position(), seat.Position()), 1e-4f);
}

TEST_F(PassengerMoveTest, AWayPointUnderOneMetreAwayCountsAsReachedAndTheNextFrameAimsFurther) {
    definition.stops = {{"Male1"}};
    Start();
    // Stand 0.9 m from the first way point of its path once the bus is in place.
    PlaceBusAt("Stop1");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    engine::GameObject& passenger = *Obj("Male1");
    const engine::GameObject& first = *Bus().Find("WayPoints1/Point1");
    const engine::GameObject& second = *Bus().Find("WayPoints1/Point2");
    // 0.9 m is just inside the one metre radius. The move comes before the click, so the walk
    // starts from here.
    passenger.SetPosition(first.Position() + engine::Vec3{0.9f, 0, 0});
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    game::PassengerMove& walk = Walk("Male1");
    ASSERT_TRUE(StepUntil([&] { return walk.IsEnabled(); }, 5.0));
    Frames(1);
    EXPECT_EQ(walk.curWaypoint, 1);
    // Starting 0.9 m away, a figure that snapped to the point would be at 0 and fail here.
    EXPECT_GT(engine::Distance(passenger.Position(), first.Position()), 0.5f);  // it never stepped on it
    // The index moves on in one frame and the target is checked after the next, so the two frames
    // are stepped separately.
    Frames(1);
    EXPECT_EQ(walk.target, second.Position());
}

TEST_F(PassengerMoveTest, TwoPassengersOfOneFigureFollowOnePathToOneSeat) {
    definition.stops = {{"Male3", "Male3"}};
    Start();
    OpenDoors();
    const engine::GameObject& seat = *Bus().Find("WayPoints3/Point3");
    ASSERT_TRUE(StepUntil([&] { return !gameplay->IsAtStop(); }, 30.0));
    // Both passengers share the name Male3, so they are reached through the list instead of by
    // name.
    for (const auto& p : gameplay->Passengers) EXPECT_EQ(p->Parent(), &seat);
}

TEST_F(PassengerMoveTest, FacingFollowsTheWayPointOnAllThreeAxes) {
    definition.stops = {{"Male2"}};
    Start();
    PlaceBusAt("Stop1");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    engine::GameObject& point = *Bus().Find("WayPoints2/Point1");
    point.SetPosition(point.Position() + engine::Vec3{0, 3.0f, 0});  // up a slope
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    game::PassengerMove& walk = Walk("Male2");
    ASSERT_TRUE(StepUntil([&] { return walk.IsEnabled(); }, 5.0));
    Frames(2);
    const engine::GameObject& passenger = *Obj("Male2");
    const engine::Vec3 expected = engine::Normalized(walk.target - passenger.Position());
    const engine::Vec3 forward = passenger.Forward();
    EXPECT_GT(forward.y, 0.05f);
    // A dot product of 0.99 allows about 8 degrees between the two directions. The check on
    // forward.y above rules out a figure that turns only about the vertical axis.
    EXPECT_GT(engine::Dot(forward, expected), 0.99f);
}

TEST_F(PassengerMoveTest, FacingAPointItStandsOnLeavesTheRotationAloneInsteadOfNaN) {
    engine::Quat q = engine::Quat::Euler({0, 30, 0});
    const engine::Quat before = q;
    EXPECT_FALSE(game::FacingRotation({1, 2, 3}, {1, 2, 3}, q));
    // The points differ by about a millionth in z, so a plain equality test would not catch them:
    // the function has to refuse very short distances too.
    EXPECT_FALSE(game::FacingRotation({1, 2, 3}, {1, 2, 3.000001f}, q));
    EXPECT_EQ(q.w, before.w);
    EXPECT_EQ(q.y, before.y);
    EXPECT_TRUE(game::FacingRotation({0, 0, 0}, {0, 0, 5}, q));
    EXPECT_FALSE(std::isnan(q.w));
    // Looking along +z is the identity rotation with w = 1, while the 30 degree start has w of
    // about 0.966, so this proves q was overwritten.
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);
}

TEST_F(PassengerMoveTest, AWalkingFigureStandsUprightFacesWhereItGoesAndStridesAtItsPace) {
    definition.stops = {{"Female2"}};
    definition.figurePassengers = true;
    Start();
    OpenDoors();
    engine::GameObject& step = *Bus().Find("WayPoints5/Point1");
    step.SetPosition(step.Position() + engine::Vec3{0, 1.5f, 0});  // up into the bus: the object looks up at it
    engine::GameObject& passenger = *Obj("Female2");
    game::PassengerMove& walk = Walk("Female2");
    const auto* animator = passenger.GetComponent<engine::Animator>();
    Frames(1);
    // The legs keep step with the ground: the loop plays at rate 1 when speed equals
    // kWalkCyclePace and at rate 2 when it is twice that.
    EXPECT_FLOAT_EQ(animator->LoopRate(), walk.speed / game::PassengerMove::kWalkCyclePace);
    Frames(30);  // set off and turned round
    const engine::GameObject& body = *passenger.Find("Body");
    const engine::GameObject& hip = *passenger.Find("Body/HipL");
    // Cosine of 3 degrees, about 0.9986: a dot product with the up axis above it means a tilt of
    // less than 3 degrees.
    const float upright = std::cos(3.0f * engine::Quat::kDegToRad);
    // Started beyond the expected range from both ends, so the first sample replaces both.
    float lowPitch = 180.0f, highPitch = -180.0f;
    int checked = 0, tilted = 0;
    engine::Vec3 last = passenger.Position();
    for (int i = 0; i < 60 && !walk.IsSit(); ++i) {
        Frames(1);
        ASSERT_GT(engine::Dot(body.Up(), engine::Vec3::Up()), upright) << "frame " << i;
        if (engine::Dot(passenger.Up(), engine::Vec3::Up()) < upright) ++tilted;
        const engine::Vec3 moved = passenger.Position() - last;
        last = passenger.Position();
        const engine::Vec3 flat{moved.x, 0.0f, moved.z};
        if (engine::Length(flat) > 0.01f) {  // walking, not turning on the spot
            EXPECT_GT(engine::Dot(body.Forward(), engine::Normalized(flat)), 0.9f) << "frame " << i;
            ++checked;
        }
        const engine::Quat q = hip.LocalRotation();
        // For a turn about x alone, q.x is the sine and q.w the cosine of half the angle, so 30
        // degrees gives 0.259 and 0.966 and comes back as 30.
        const float pitch = 2.0f * std::atan2(q.x, q.w) / engine::Quat::kDegToRad;
        lowPitch = std::min(lowPitch, pitch);
        highPitch = std::max(highPitch, pitch);
    }
    // The checks in the loop are conditional. Without these counts the test could pass with a
    // figure that hardly moved or never tilted.
    EXPECT_GT(checked, 30);
    EXPECT_GT(tilted, 10) << "the object itself looked up the step";
    EXPECT_GT(highPitch - lowPitch, 30.0f) << "the legs swing";
}

TEST_F(PassengerMoveTest, AnUnknownFigureLogsAndNeverSits) {
    definition.stops = {{"Child1", "Male1"}};
    Start();
    // Created before the doors open, so that a message logged while boarding starts is caught.
    engine::LogCapture log;
    OpenDoors();
    Seconds(20.0);
    EXPECT_TRUE(log.Contains("Child1"));
    EXPECT_TRUE(gameplay->IsAtStop());  // the stop never completes: only the timer ends it
    // The one seated passenger is Male1: the figure without a path does not keep the other from
    // its seat.
    EXPECT_EQ(gameplay->PassengersSitCount, 1);
}

}  // namespace
