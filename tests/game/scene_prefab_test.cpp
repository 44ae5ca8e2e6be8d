// The bus and passenger prefabs of the driving level: what the level logic finds in them by name
// and the motions their animators make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "scenes/passenger_prefab.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Builds prefabs in a bare world with a physics system but no ground, so a test that steps time
// either holds the body kinematic or adds a floor of its own.
class ScenePrefabTest : public ::testing::Test {
protected:
    engine::World world;
    vehicle::VehicleTuning tuning = LoadBus(0);

    ScenePrefabTest() { world.CreateSystem<engine::PhysicsWorld>(); }

    // Reads the settings of one bus, counted from 0. A failed load fails the test with the
    // reader's message, but default settings are returned so that the caller has a value to go on
    // with.
    static vehicle::VehicleTuning LoadBus(int index) {
        std::string error;
        auto t = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(index, error);
        EXPECT_TRUE(t) << error;
        return t.value_or(vehicle::VehicleTuning{});
    }
    // One frame is a sixtieth of a second, so Step(60) below is one second of animation.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60.0);
    }
    // The angle about x of an object turned only about x, degrees.
    static float PitchOf(const GameObject& o) {
        // A turn by a about x has x = sin(a/2) and w = cos(a/2), so atan2 gives half the angle
        // with its sign. For 90 degrees both are 0.707, atan2 gives 0.785 and twice that is 1.571
        // radians, which the division turns into 90.
        const engine::Quat q = o.LocalRotation();
        return 2.0f * std::atan2(q.x, q.w) / engine::Quat::kDegToRad;
    }
    // A point in the bus's own space, of an object below it.
    static Vec3 LocalToBus(const GameObject& bus, const GameObject& o) {
        // The offset is taken in the world first and the bus's turn undone after that; the other
        // way round it would be measured from the wrong place. Scale is not undone, so lengths
        // stay those of the world.
        return bus.Rotation().Inverse().Rotate(o.Position() - bus.Position());
    }
};

TEST_F(ScenePrefabTest, TheBusIsHiddenAndCarriesWhatTheLevelFindsByName) {
    GameObject& bus = scenes::BuildBus(world, {"Bus2", tuning});
    EXPECT_EQ(bus.Name(), "Bus2");
    EXPECT_FALSE(bus.ActiveSelf());
    EXPECT_NE(bus.GetComponent<vehicle::CarController>(), nullptr);
    EXPECT_NE(bus.GetComponent<engine::RigidBody>(), nullptr);
    for (const char* child : {"Doors", "Headlights", "ParkingCamera", "DriverCamera", "CpPickEffect", "CoinsPickEffect", "Exhaust"})
        EXPECT_NE(bus.Find(child), nullptr) << child;
    EXPECT_NE(bus.Find("Doors")->GetComponent<engine::Animator>(), nullptr);
    // Hidden at first: lights off, no fixed views, no effects.
    for (const char* child : {"Headlights", "ParkingCamera", "DriverCamera", "CpPickEffect", "CoinsPickEffect"})
        EXPECT_FALSE(bus.Find(child)->ActiveSelf()) << child;
}

// Every figure has a path from outside the front door, on the door side, to a seat inside the
// chassis; the seats differ, so nobody sits on anybody.
TEST_F(ScenePrefabTest, EachFigureHasAPathFromTheDoorToASeatOfItsOwn) {
    GameObject& bus = scenes::BuildBus(world, {"Bus1", tuning});
    // Moved and turned so that a way point which did not follow the bus would land in the wrong
    // place in the bus's own space.
    bus.SetLocalPosition({10.0f, 0.0f, -4.0f});
    bus.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    const Vec3 half = tuning.chassisHalfExtents;
    std::vector<Vec3> seats;
    for (int group = 1; group <= scenes::kPassengerFigureCount; ++group) {
        const std::string name = "WayPoints" + std::to_string(group);
        GameObject* points = bus.Find(name);
        ASSERT_NE(points, nullptr) << name;
        // At least a start and a seat. The order of the children matters: the first is taken as
        // the start of the path and the last as the seat.
        ASSERT_GE(points->Children().size(), 2u) << name;
        const Vec3 first = LocalToBus(bus, *points->Children().front());
        EXPECT_GT(first.x, half.x) << name << ": the path starts outside the door side";
        const Vec3 seat = LocalToBus(bus, *points->Children().back());
        EXPECT_LT(std::fabs(seat.x), half.x) << name;
        EXPECT_LT(std::fabs(seat.z), half.z) << name;
        // Each seat is measured against those of the groups before it, which covers every pair
        // once; the first has nothing to compare with.
        for (const Vec3& other : seats) EXPECT_GT(engine::Length(seat - other), 0.5f) << name;
        seats.push_back(seat);
    }
}

// The world box round every vertex a piece and its children draw.
struct Bounds {
    // Starts inside out so that the first vertex sets both corners. With no vertex at all it stays
    // that way, min above max.
    Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Bounds BoundsOf(const GameObject& o) {
    Bounds b;
    for (const engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        for (const Vec3& p : r->mesh->Data().positions) {
            const Vec3 w = r->Object().TransformPoint(p);
            b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
            b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
        }
    }
    return b;
}

// Open, the doors lie along the body's side, never out of it like fins, and leave the doorway
// clear where the passengers walk through; closed again, they are back where they were.
TEST_F(ScenePrefabTest, DoorOpenSlidesTheDoorsAlongTheBodyAndBack) {
    constexpr float kGrace = 0.07f;  // a sliding door runs a few centimetres off the body
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        const vehicle::VehicleTuning t = LoadBus(index);
        scenes::BusDefinition def{"Bus" + std::to_string(index + 1), t};
        def.style = scenes::StyleOfBus(index);
        GameObject& bus = scenes::BuildBus(world, def);
        // There is no ground, so without this the bus would fall. The checks below compare world
        // bounds with the chassis size directly and need the bus to stay at the origin, unturned.
        bus.GetComponent<engine::RigidBody>()->SetKinematic(true);
        bus.SetActive(true);
        Step(1);
        std::vector<GameObject*> leaves;
        std::vector<Vec3> closed;
        // A leaf is known by Door in its name and a child called Edge; other children of Doors are
        // passed over. The closed positions are kept in the same order as the leaves, so index i
        // pairs them up later.
        for (GameObject* o : bus.Find("Doors")->Children())
            if (o->Name().find("Door") != std::string::npos && o->Find("Edge")) {
                leaves.push_back(o);
                closed.push_back(o->LocalPosition());
            }
        EXPECT_EQ(leaves.size(), def.style == scenes::BusStyle::Coach ? 2u : 4u);
        const float doorZ = LocalToBus(bus, *bus.Find("WayPoints1")->Children()[1]).z;  // where the figures walk in
        auto* animator = bus.Find("Doors")->GetComponent<engine::Animator>();
        animator->SetBool("DoorOpen", true);
        Step(60);
        const Vec3 half = t.chassisHalfExtents;
        for (GameObject* leaf : leaves) {
            SCOPED_TRACE(leaf->Name());
            const Bounds b = BoundsOf(*leaf);  // the bus stands at the origin, unturned
            EXPECT_LE(b.max.x, half.x + kGrace) << "sticks out of the side";
            EXPECT_GE(b.min.x, -half.x - kGrace);
            EXPECT_LE(b.max.z, half.z + kGrace) << "past the nose";
            EXPECT_GE(b.min.z, -half.z - kGrace) << "past the tail";
            EXPECT_GE(b.min.y, -kGrace - 0.12f) << "under the skirt";
            EXPECT_LE(b.max.y, scenes::BusRoofHeight(t) + kGrace);
            if (leaf->Name().rfind("FrontDoor", 0) == 0) {
                // The whole leaf must be ahead of or behind a gap reaching 0.4 m to each side of
                // the walking line. Middle doors are left out, because the figures enter at the
                // front.
                EXPECT_TRUE(b.max.z < doorZ - 0.4f || b.min.z > doorZ + 0.4f) << "in the way of the passengers";
            }
        }
        animator->SetBool("DoorOpen", false);
        Step(60);
        for (size_t i = 0; i < leaves.size(); ++i) EXPECT_NEAR(engine::Length(leaves[i]->LocalPosition() - closed[i]), 0.0f, 1e-4f);
        // Closed, the front door's leaves cover its doorway.
        float covered = 0.0f;
        for (GameObject* leaf : leaves)
            if (leaf->Name().rfind("FrontDoor", 0) == 0) {
                const Bounds b = BoundsOf(*leaf);
                // Adds up how much of the metre round doorZ each leaf covers. With doorZ at 4 the
                // window runs from 3.5 to 4.5; leaves from 3.4 to 4.0 and from 4.0 to 4.6 give 0.5
                // each, 1.0 in sum, and 0.97 allows a gap of 3 cm. The outer max keeps a leaf
                // beside the window from counting as negative.
                covered += std::max(0.0f, std::min(b.max.z, doorZ + 0.5f) - std::max(b.min.z, doorZ - 0.5f));
            }
        EXPECT_GT(covered, 0.97f);
        bus.Destroy();
        Step(1);
    }
}

TEST_F(ScenePrefabTest, EveryBusDrivesOnItsPrefab) {
    GameObject& ground = world.CreateObject("Ground");
    // A box 1 m thick with its centre at -0.5 has its top at 0, so the heights below can be read
    // as heights above the road.
    ground.SetLocalPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE(index);
        GameObject& bus = scenes::BuildBus(world, {"Bus" + std::to_string(index + 1), LoadBus(index)});
        // Eight metres apart, at x of -12, -4, 4 and 12, and 0.3 m up, so that each bus has to
        // drop and settle within the 90 frames.
        bus.SetLocalPosition({static_cast<float>(index) * 8.0f - 12.0f, 0.3f, 0.0f});
        bus.SetActive(true);
        Step(90);
        ASSERT_NE(bus.GetComponent<vehicle::CarController>()->Model(), nullptr);
        EXPECT_NEAR(bus.Position().y, scenes::kRideHeight, 0.05f) << "rides on its springs";
        // The wheels drawn touch the road, not float above it or sink into it.
        int wheels = 0;
        for (GameObject* wheel : bus.Find("Wheels")->Children()) {
            GameObject* tyre = wheel->Find("Roll/Tyre");
            ASSERT_NE(tyre, nullptr) << wheel->Name();
            // Centre height minus radius is the height of the tyre's lowest point, which may be 8
            // cm off the road either way.
            EXPECT_NEAR(tyre->Position().y - LoadBus(index).wheelRadius, 0.0f, 0.08f) << wheel->Name();
            ++wheels;
        }
        // Also catches a loop that found no wheels and so checked nothing.
        EXPECT_EQ(wheels, 4);
        bus.SetActive(false);
    }
}

TEST_F(ScenePrefabTest, PassengersAreNamedByFigureAndStandStraightUntilTheyWalk) {
    for (const char* figure : scenes::kPassengerFigures) {
        SCOPED_TRACE(figure);
        GameObject& person = scenes::BuildPassenger(world, nullptr, {figure, {0.0f, 0.0f, 0.0f}, 90.0f, 9});
        EXPECT_EQ(person.Name(), figure);
        EXPECT_EQ(person.Layer(), 9);
        EXPECT_NE(person.GetComponent<engine::RigidBody>(), nullptr);
        EXPECT_NE(person.GetComponent<engine::CapsuleCollider>(), nullptr);
        person.GetComponent<engine::RigidBody>()->SetKinematic(true);
        Step(10);
        GameObject* hip = person.Find("Body/HipL");
        ASSERT_NE(hip, nullptr);
        EXPECT_NEAR(PitchOf(*hip), 0.0f, 1e-3f) << "at rest the legs hang straight";
        person.SetActive(false);
    }
}

TEST_F(ScenePrefabTest, WalkSwingsTheLegsAndSitLowersTheBody) {
    GameObject& person = scenes::BuildPassenger(world, nullptr, {"Female1", {}, 0.0f, 0});
    person.GetComponent<engine::RigidBody>()->SetKinematic(true);
    auto* animator = person.GetComponent<engine::Animator>();
    animator->SetBool("Walk", true);
    // The swing passes through 0 on its way from one side to the other, so the widest angle over a
    // second is kept and not the angle of one frame.
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        widest = std::max(widest, std::fabs(PitchOf(*person.Find("Body/HipL"))));
    }
    EXPECT_GT(widest, 20.0f);
    animator->SetBool("Walk", false);
    animator->SetBool("Sit", true);
    Step(60);
    EXPECT_NEAR(person.Find("Body")->LocalPosition().y, -0.45f, 1e-3f);
    EXPECT_LT(PitchOf(*person.Find("Body/HipL/Thigh")), -80.0f);
}

// Walking as the level walks them: the passenger object itself looks at its way point, up the
// step into the bus as well, while the figure under it must stand straight.
TEST_F(ScenePrefabTest, AWalkingFigureStaysUprightUnderATiltedObjectAndSwingsItsLegsUntilWalkStops) {
    GameObject& person = scenes::BuildPassenger(world, nullptr, {"Male1", {}, 0.0f, 0});
    person.GetComponent<engine::RigidBody>()->SetKinematic(true);
    // Pitched and turned at once, so the test can tell that the figure drops the pitch and keeps
    // the turn.
    person.SetRotation(engine::Quat::Euler({-30.0f, 60.0f, 0.0f}));
    auto* animator = person.GetComponent<engine::Animator>();
    animator->SetBool("Walk", true);
    const GameObject& body = *person.Find("Body");
    const GameObject& hip = *person.Find("Body/HipL");
    // The dot product of two unit vectors is the cosine of the angle between them, so staying
    // above the cosine of 3 degrees, about 0.9986, means leaning by less than 3 degrees.
    const float upright = std::cos(3.0f * engine::Quat::kDegToRad);
    // The chest range starts inside out, and the first reading between -1 and 1 sets both ends.
    // The swing starts from 0, since the leg must pass to either side of it.
    float forward = 0.0f, back = 0.0f, lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        ASSERT_GT(engine::Dot(body.Up(), Vec3::Up()), upright) << "frame " << i;
        forward = std::min(forward, PitchOf(hip));
        back = std::max(back, PitchOf(hip));
        const float chest = person.Find("Body/Chest")->LocalPosition().y;
        lowest = std::min(lowest, chest);
        highest = std::max(highest, chest);
    }
    EXPECT_LT(forward, -20.0f) << "the leg swings forward";
    EXPECT_GT(back, 20.0f) << "and back";
    EXPECT_GT(highest - lowest, 0.02f) << "the chest bobs with the steps";
    // It faces where the object looks, seen from above.
    const Vec3 looks = person.Forward();
    // The object's view is flattened onto the ground and brought back to length 1 before the
    // comparison; otherwise the pitch would shorten it to the cosine of 30 degrees, about 0.87,
    // and fail the 0.999 even with the right heading.
    EXPECT_GT(engine::Dot(body.Forward(), engine::Normalized(Vec3{looks.x, 0.0f, looks.z})), 0.999f);
    EXPECT_NEAR(body.Forward().y, 0.0f, 1e-4f);

    animator->SetBool("Walk", false);
    Step(20);
    // Kept for an exact comparison: a value near 0 could still be moving a little, while an
    // unchanged number after 30 more frames shows rest.
    const float still = PitchOf(hip);
    EXPECT_NEAR(still, 0.0f, 1e-3f);
    Step(30);
    EXPECT_EQ(PitchOf(hip), still) << "no swing once walking stops";
}

TEST_F(ScenePrefabTest, SittingWhileWalkIsStillOnTakesTheSeatedPose) {
    GameObject& person = scenes::BuildPassenger(world, nullptr, {"Male3", {}, 0.0f, 0});
    person.GetComponent<engine::RigidBody>()->SetKinematic(true);
    auto* animator = person.GetComponent<engine::Animator>();
    animator->SetBool("Walk", true);
    // 25 frames leave the figure in mid-walk, so sitting has to win over a stride already under
    // way.
    Step(25);
    animator->SetBool("Sit", true);  // the game leaves "Walk" on as they sit down
    Step(60);
    EXPECT_NEAR(person.Find("Body")->LocalPosition().y, -0.45f, 1e-3f);
    for (const char* side : {"L", "R"}) {
        SCOPED_TRACE(side);
        const std::string hip = std::string("Body/Hip") + side;
        // Stride and seat turn different joints of the same leg. Hip and Bend must be back at 0,
        // while Thigh and Knee hold the seated angles.
        EXPECT_NEAR(PitchOf(*person.Find(hip)), 0.0f, 1e-3f) << "no stride on a seat";
        EXPECT_LT(PitchOf(*person.Find(hip + "/Thigh")), -80.0f) << "thighs forward";
        EXPECT_GT(PitchOf(*person.Find(hip + "/Thigh/Knee")), 80.0f) << "knees bent";
        EXPECT_NEAR(PitchOf(*person.Find(hip + "/Thigh/Knee/Bend")), 0.0f, 1e-3f);
    }
    const engine::Quat local = person.Find("Body")->LocalRotation();
    // No turn of its own means w is 1 or -1, as both signs stand for the same rotation.
    EXPECT_NEAR(std::abs(local.w), 1.0f, 1e-5f) << "seated, the figure sits as its seat is turned";
    const float chest = person.Find("Body/Chest")->LocalPosition().y;
    Step(30);
    EXPECT_EQ(person.Find("Body/Chest")->LocalPosition().y, chest) << "no bob on a seat";
}

// The five figures tell apart by build and clothes.
TEST_F(ScenePrefabTest, TheFiveFiguresDifferInBuildAndClothes) {
    struct Figure {
        std::string name;
        float headY, shoulders;
        engine::Color top;
        bool coat, skirt, cap, ponytail;
    };
    std::vector<Figure> figures;
    for (const char* name : scenes::kPassengerFigures) {
        GameObject& person = scenes::BuildPassenger(world, nullptr, {name, {}, 0.0f, 0});
        const GameObject& torso = *person.Find("Body/Chest/Torso");
        const auto* paint = torso.GetComponent<engine::MeshRenderer>();
        ASSERT_NE(paint, nullptr);
        // Filled by position, so the order has to follow the members of Figure. The person stands
        // at the origin, so the head's world height needs no correction.
        figures.push_back({name, person.Find("Body/Chest/Head")->Position().y, torso.LocalScale().x, paint->material->color,
                           person.Find("Body/CoatTail") != nullptr, person.Find("Body/Skirt") != nullptr,
                           person.Find("Body/Chest/Cap") != nullptr, person.Find("Body/Chest/Ponytail") != nullptr});
        person.SetActive(false);
    }
    for (size_t a = 0; a < figures.size(); ++a)
        for (size_t b = a + 1; b < figures.size(); ++b) {
            SCOPED_TRACE(figures[a].name + " / " + figures[b].name);
            const Figure &p = figures[a], &q = figures[b];
            EXPECT_GT(std::fabs(p.headY - q.headY) + std::fabs(p.shoulders - q.shoulders), 0.015f) << "same build";
            // The sum over the three channels: 0.2, 0.3, 0.4 against 0.3, 0.3, 0.3 gives 0.2 and
            // passes.
            const float colour = std::fabs(p.top.r - q.top.r) + std::fabs(p.top.g - q.top.g) + std::fabs(p.top.b - q.top.b);
            EXPECT_GT(colour, 0.15f) << "same clothes colour";
        }
    int coats = 0, skirts = 0, caps = 0, ponytails = 0;
    // Each bool adds 0 or 1, so the totals count figures, and one of each means no two figures
    // share a feature.
    for (const Figure& f : figures) coats += f.coat, skirts += f.skirt, caps += f.cap, ponytails += f.ponytail;
    EXPECT_EQ(coats, 1);
    EXPECT_EQ(skirts, 1);
    EXPECT_EQ(caps, 1);
    EXPECT_EQ(ponytails, 1);
    // Standing, each is a grown-up's height: the head between 1.5 and 1.85 m.
    for (const Figure& f : figures) {
        EXPECT_GT(f.headY, 1.5f) << f.name;
        EXPECT_LT(f.headY, 1.85f) << f.name;
    }
}

}  // namespace

namespace {

// The highest top of any piece of the shell, in the bus's own space (a rough box check: the
// pieces stand upright and unrotated, the wheels aside).
float ShellTop(const GameObject& bus) {
    float top = 0.0f;
    // A piece is taken as a unit box scaled about its middle, so one at y 1.5 with scale 2.8
    // reaches 1.5 + 1.4 = 2.9.
    for (GameObject* piece : bus.Find("Shell")->Children())
        if (piece->Name() != "Wheel") top = std::max(top, piece->LocalPosition().y + piece->LocalScale().y * 0.5f);
    return top;
}

int CountPieces(const GameObject& bus, const std::string& name) {
    int n = 0;
    for (GameObject* piece : bus.Find("Shell")->Children()) n += piece->Name() == name;
    return n;
}

TEST_F(ScenePrefabTest, TheFourBusesAreDrawnEachInItsOwnStyle) {
    // Indexed by bus number from 0, so the rows must keep the order of the presets and there must
    // be one for each of them.
    const struct {
        scenes::BusStyle style;
        bool middleDoor;
        int windowBands;
        bool luggageBays;
        float minLengthM, maxLengthM, minHeightM;
    } buses[] = {
        {scenes::BusStyle::CityBus, true, 1, false, 11.5f, 12.5f, 2.9f},
        {scenes::BusStyle::MidiBus, true, 1, false, 9.5f, 11.0f, 2.9f},
        {scenes::BusStyle::Coach, false, 1, true, 12.5f, 13.5f, 3.5f},
        {scenes::BusStyle::DoubleDecker, true, 2, false, 11.5f, 12.5f, 3.9f},
    };
    float previousTop = 0.0f;
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE(index);
        const auto& expected = buses[index];
        EXPECT_EQ(scenes::StyleOfBus(index), expected.style);
        scenes::BusDefinition def{"Bus" + std::to_string(index + 1), LoadBus(index)};
        def.style = scenes::StyleOfBus(index);
        GameObject& bus = scenes::BuildBus(world, def);
        const Vec3 half = def.tuning.chassisHalfExtents;
        EXPECT_GE(half.z * 2.0f, expected.minLengthM);
        EXPECT_LE(half.z * 2.0f, expected.maxLengthM);
        const float top = ShellTop(bus);
        EXPECT_GE(top, expected.minHeightM);
        // Allows the top to lie from level with the chassis box's height to 0.8 m above it: with a
        // half height of 1.3 that is 2.6 to 3.4.
        EXPECT_NEAR(top, half.y * 2.0f + 0.4f, 0.4f) << "the body follows the chassis box";
        // The third and fourth bus are held against the one before: the coach must top the midi
        // bus by 0.2 m, and the double-decker the coach.
        if (index >= 2) {
            EXPECT_GT(top, previousTop + 0.2f) << "the coach and the double-decker stand taller";
        }
        previousTop = top;
        EXPECT_NE(bus.Find("Doors/FrontDoorFront"), nullptr);
        EXPECT_EQ(bus.Find("Doors/MiddleDoorFront") != nullptr, expected.middleDoor);
        EXPECT_EQ(CountPieces(bus, "Windows"), expected.windowBands);
        EXPECT_EQ(CountPieces(bus, "LuggageBay") > 0, expected.luggageBays);
        // Whatever its look, the level finds its parts and every seat is inside the chassis.
        for (const char* child : {"Doors", "Headlights", "ParkingCamera", "DriverCamera", "CpPickEffect", "CoinsPickEffect", "Exhaust"})
            EXPECT_NE(bus.Find(child), nullptr) << child;
        for (int group = 1; group <= scenes::kPassengerFigureCount; ++group) {
            GameObject* points = bus.Find("WayPoints" + std::to_string(group));
            ASSERT_NE(points, nullptr);
            const Vec3 seat = points->Children().back()->LocalPosition();
            EXPECT_LT(std::fabs(seat.x), half.x);
            EXPECT_LT(std::fabs(seat.z), half.z);
            EXPECT_GE(seat.y, 0.0f);
            EXPECT_LT(seat.y, half.y * 2.0f);
        }
    }
    // Numbers outside the four buses, above the range or below it, fall back to the city bus.
    EXPECT_EQ(scenes::StyleOfBus(7), scenes::BusStyle::CityBus);
    EXPECT_EQ(scenes::StyleOfBus(-1), scenes::BusStyle::CityBus);
}

}  // namespace
