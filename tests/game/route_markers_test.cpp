// The route's markers tell checkpoints, stops and the drop point apart by their pieces, not only
// by colour, and add nothing the bus can touch: the trigger volumes stay what the level data says.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_layers.h"
#include "scenes/level_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A small level on a straight road along z: a checkpoint at -40, a stop at 0 and the drop point at
// 80. The checkpoint is turned by 20 degrees and the drop point by -30, so a marker that ignored
// its yaw would be caught.
game::LevelDefinition RouteLevel() {
    game::LevelDefinition level;
    level.level = 1;
    level.start = {{0.0f, 0.0f, -80.0f}, 0.0f};
    level.ground = {240.0f, 4.0f, 0.0f, 6.0f, {}};
    level.roads.push_back({"main", 8.0f, {{0, 0, -100}, {0, 0, 0}, {0, 0, 100}}});
    const game::LevelVolume checkpoint{{{0.0f, 0.0f, -40.0f}, 20.0f}, {8.0f, 5.0f, 3.0f}};
    const game::LevelVolume stop{{{1.5f, 0.0f, 0.0f}, 0.0f}, {3.5f, 4.0f, 14.0f}};
    level.stops.push_back({stop, {{"Male2", {7.0f, 0.0f, 1.0f}, 1.2f}}});
    // The second checkpoint reuses the first stop's volume and carries that stop's index 0, while
    // the free-standing one carries -1.
    level.checkpoints = {{-1, checkpoint}, {0, stop}};
    level.dropPoint = {{{1.5f, 0.0f, 80.0f}, -30.0f}, {3.5f, 4.0f, 14.0f}};
    return level;
}

// Collects names at any depth, leaving out the object itself. As a set it tells whether a piece is
// there, not how many there are.
std::set<std::string> NamesBelow(const GameObject& o) {
    std::set<std::string> names;
    for (const GameObject* child : o.Children()) {
        names.insert(child->Name());
        for (const std::string& name : NamesBelow(*child)) names.insert(name);
    }
    return names;
}

class RouteMarkersTest : public ::testing::Test {
protected:
    engine::World world;
    // Members are set up in the order they are declared, so the world, the physics system, the
    // level and the look must stay above objects, whose initialiser builds the level from them.
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    game::LevelDefinition level = RouteLevel();
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "GreenLevel1", 9);
};

// Each kind's own pieces, and none of another kind's: the silhouettes differ.
TEST_F(RouteMarkersTest, EachKindOfMarkerHasItsOwnShapeAndNoneOfTheOthers) {
    struct Case {
        const char* path;
        std::vector<std::string> has;
    };
    const std::vector<Case> cases = {
        {"Route/CheckPoint1", {"Arch", "Chevron", "Post"}},
        {"Route/StopMarker1", {"StopSign", "SignGlyph", "Beam"}},
        {"Route/PickPoint1", {"BayOutline", "BusStopSign", "SignGlyph", "SignPole"}},
        {"Route/DropPoint", {"FinishBanner", "ChequeredFlag", "FinishLine", "FinishPost"}},
    };
    // Lists pieces that belong to a single kind. SignGlyph is left out because the stop marker and
    // the pick point both have it, and plain supports such as Post and Beam do not tell the kinds
    // apart.
    const std::set<std::string> shapes = {"Arch", "Chevron", "StopSign", "BusStopSign", "BayOutline", "FinishBanner", "ChequeredFlag",
                                          "FinishLine"};
    for (const Case& c : cases) {
        const GameObject* marker = objects.root->Find(c.path);
        ASSERT_NE(marker, nullptr) << c.path;
        const std::set<std::string> names = NamesBelow(*marker);
        for (const std::string& piece : c.has) EXPECT_TRUE(names.count(piece)) << c.path << " lacks " << piece;
        for (const std::string& shape : shapes) {
            // For CheckPoint1 this is true for Arch and Chevron, so the other six shapes must be
            // missing below it.
            const bool own = std::find(c.has.begin(), c.has.end(), shape) != c.has.end();
            if (!own) {
                EXPECT_FALSE(names.count(shape)) << c.path << " carries another kind's " << shape;
            }
        }
        EXPECT_FALSE(marker->GetComponentsInChildren<engine::MeshRenderer>(true).empty()) << c.path << " draws nothing";
    }
    // The chequer is black and white squares, so it reads without any colour.
    const GameObject* banner = objects.root->Find("Route/DropPoint/FinishBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_GE(banner->Children().size(), 8u);
}

// Under the route the only colliders are the volumes' own trigger boxes, sized and placed from
// the level data exactly as the level logic and the autopilot expect.
TEST_F(RouteMarkersTest, MarkersAddNoCollidersAndTheTriggerVolumesAreTheLevelsOwn) {
    struct Volume {
        const char* path;
        game::LevelVolume volume;
        // The pick and drop objects are raised by the ride height and their boxes lowered by the
        // same amount, so the base ends at the level's own height. With a height of 4 the box
        // centre is at 2 minus the ride height inside the object, and at 2 in the world.
        float bottom;  // the box's base below its object, metres
    };
    const std::vector<Volume> volumes = {
        {"Route/CheckPoint1", level.checkpoints[0].volume, 0.0f},
        {"Route/PickPoint1", level.stops[0].volume, -scenes::kRideHeight},
        {"Route/DropPoint", level.dropPoint, -scenes::kRideHeight},
    };
    const GameObject* route = objects.root->Find("Route");
    ASSERT_NE(route, nullptr);
    size_t volumeColliders = 0;
    for (const engine::Collider* collider : route->GetComponentsInChildren<engine::Collider>(true)) {
        const GameObject& owner = collider->Object();
        if (owner.Parent() && owner.Parent()->Name().rfind("Passengers", 0) == 0) continue;  // a passenger's body
        if (owner.Name() == "Personal") continue;                                             // and its own volume
        if (owner.Name().rfind("BusStop", 0) == 0) {  // a stop's shelter: solid scenery, set off nothing
            EXPECT_FALSE(collider->IsTrigger()) << owner.Name();
            EXPECT_EQ(owner.Layer(), scenes::kSceneryLayer) << owner.Name();
            continue;
        }
        bool isVolume = false;
        // Compared by address, since a matching name alone could belong to another object.
        for (const Volume& v : volumes) isVolume = isVolume || objects.root->Find(v.path) == &owner;
        EXPECT_TRUE(isVolume) << owner.Name() << " under the route has a collider";
        ++volumeColliders;
    }
    // Together with the box required of each volume below, the equal count leaves exactly one
    // collider per volume.
    EXPECT_EQ(volumeColliders, volumes.size());
    for (const Volume& v : volumes) {
        const GameObject* o = objects.root->Find(v.path);
        ASSERT_NE(o, nullptr) << v.path;
        const auto* box = o->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << v.path;
        EXPECT_TRUE(box->IsTrigger()) << v.path;
        EXPECT_EQ(box->Size(), v.volume.size) << v.path;
        EXPECT_NEAR(box->Center().y, v.bottom + v.volume.size.y * 0.5f, 1e-5f) << v.path;
        EXPECT_NEAR(box->Center().x, 0.0f, 1e-6f) << v.path;
        EXPECT_NEAR(box->Center().z, 0.0f, 1e-6f) << v.path;
        // Directions are compared because a quaternion and its negative are the same rotation but
        // have opposite signs.
        const Vec3 ahead = o->LocalRotation().Rotate(Vec3::Forward());
        const Vec3 expected = engine::Quat::Euler({0.0f, v.volume.pose.yawDeg, 0.0f}).Rotate(Vec3::Forward());
        EXPECT_NEAR(engine::Length(ahead - expected), 0.0f, 1e-4f) << v.path;
        const Vec3 at = o->LocalPosition();
        // Subtracting minus bottom takes away the lift: the pick point's object must stand the
        // ride height above the level's position, the checkpoint's right at it.
        EXPECT_NEAR(engine::Length(at - v.volume.pose.position - Vec3{0.0f, -v.bottom, 0.0f}), 0.0f, 1e-4f) << v.path;
    }
    EXPECT_EQ(objects.root->Find("Route/StopMarker1")->GetComponentInChildren<engine::Collider>(true), nullptr);
}

}  // namespace
