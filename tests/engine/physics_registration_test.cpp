// Showing, hiding, adding and removing one collider or body changes that object only: sleeping
// bodies elsewhere stay asleep to the bit, bodies that lose or gain a support wake, and shapes
// are built once and kept while their collider is hidden.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/physics_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The body's pose and motion as Bullet holds it, and the object's, bit for bit.
struct Pose {
    // Nine basis values, three of Bullet's origin, three of the object's position and the w, x and
    // y of its rotation make 18. Adding a value means changing the size as well.
    std::array<float, 18> values{};
    int activation = 0;

    static Pose Of(const GameObject& o) {
        Pose p;
        // The object must have a RigidBody with a live Bullet body; neither pointer is checked.
        const btRigidBody& body = *o.GetComponent<engine::RigidBody>()->Bullet();
        const btTransform& t = body.getWorldTransform();
        // Runs on through the three groups below, so each value always lands in the same slot and
        // two poses can be compared slot by slot.
        size_t n = 0;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) p.values[n++] = t.getBasis()[row][col];
        for (int i = 0; i < 3; ++i) p.values[n++] = t.getOrigin()[i];
        const Vec3 position = o.Position();
        const engine::Quat rotation = o.Rotation();
        for (float v : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y}) p.values[n++] = v;
        p.activation = body.getActivationState();
        return p;
    }
    bool operator==(const Pose& other) const {
        // Compares bytes, not numbers, so even 0.0 and -0.0 count as different. A tolerance would
        // hide a body that was woken and moved by a rounding error.
        return activation == other.activation && std::memcmp(values.data(), other.values.data(), sizeof(values)) == 0;
    }
};

// Asks for ISLAND_SLEEPING by name, because Bullet also reports a body with simulation disabled as
// not active, and that is not sleep.
bool Asleep(const GameObject& o) {
    const btRigidBody& body = *o.GetComponent<engine::RigidBody>()->Bullet();
    return body.getActivationState() == ISLAND_SLEEPING && !body.isActive();
}

// Opens the fixture to the case tables: their functions stand outside the class and get only a
// reference to the running test, so the members they use must be public here.
class RegistrationTest : public test::PhysicsFixture {
public:
    engine::World& World() { return world; }
    engine::PhysicsWorld& Physics() { return physics; }
    using PhysicsFixture::Body;
    using PhysicsFixture::Steps;
    using PhysicsFixture::Volume;

    GameObject& StaticBox(const std::string& name, Vec3 at, Vec3 size, bool active = true) {
        auto& o = world.CreateObject(name, nullptr, false);
        o.SetLocalPosition(at);
        // With no RigidBody on the object, the collider stands still in the world and acts as a
        // fixed support or obstacle.
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        o.SetActive(active);
        return o;
    }

    // Steps until every body given sleeps; false if they never do.
    bool StepUntilAsleep(const std::vector<GameObject*>& bodies, int maxSteps = 900) {
        for (int i = 0; i < maxSteps; ++i) {
            bool all = true;
            for (auto* b : bodies) all = all && Asleep(*b);
            // The check comes before the step, so bodies that already sleep are not stepped any
            // further.
            if (all) return true;
            Steps(1);
        }
        return false;
    }

    // The collider a ray straight down from `above` meets first, triggers included.
    engine::Collider* Below(Vec3 above) {
        engine::RaycastHit hit;
        // The ray is 50 long: from a height of 10 it reaches down to -40. Nothing hit gives
        // nullptr, which the tests compare like any other result.
        return physics.Raycast(above, {0, -1, 0}, 50.0f, &hit, true) ? hit.collider : nullptr;
    }
};

// "trigger box hidden and shown" names the case "triggerboxhiddenandshown".
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        // GoogleTest accepts no spaces in a case name and needs each name to be unique within its
        // suite, so two descriptions must differ in more than spaces or punctuation.
        std::string name;
        for (const char* c = param.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    }
};

// Even rounds hide and odd rounds show. The object should start out shown, so that round 0 is
// already a change. The reference is kept in the returned function, so the object must live as
// long as that does.
std::function<void(int)> Toggle(GameObject& o) {
    return [&o](int round) { o.SetActive(round % 2 == 1); };
}

// Off centre on purpose. Over the pyramid below it falls on the face built from the first three
// indices, as z is negative and larger in size than x. That face is still there when the mesh case
// cuts the pyramid down to two faces.
constexpr Vec3 kProbe{0.3f, 10, -0.6f};
constexpr Vec3 kScaledProbe{1.5f, 10, 0.4f};  // outside the box part until it is scaled ×2
const std::vector<Vec3> kPyramid{{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}, {0, 3, 0}};
// Each group of three is one side and ends in vertex 4, the tip at height 3. The base has no
// triangles.
const std::vector<int32_t> kPyramidFaces{0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};

// ---- unrelated changes -----------------------------------------------------------------------

struct UnrelatedChange {
    // Serves as the test's name and in its failure messages, so it must be unique in the table.
    const char* what;
    // Builds the far-away objects and returns the change to make in round i.
    std::function<std::function<void(int)>(RegistrationTest&)> setUp;
};

// GoogleTest finds this by the argument's type and prints the description; otherwise it would dump
// the bytes of the struct.
void PrintTo(const UnrelatedChange& c, std::ostream* os) { *os << c.what; }

// The parameter comes in through WithParamInterface because the fixture already is a GoogleTest
// test; TestWithParam would add that base a second time.
class UnrelatedChangeTest : public RegistrationTest, public ::testing::WithParamInterface<UnrelatedChange> {};

TEST_P(UnrelatedChangeTest, LeavesASleepingCrateAsleepAndWhereItWasToTheBit) {
    Ground(0.0f);
    auto& crate = Body("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1000.0f);
    // The far-away objects are placed before the crate falls asleep, so the rounds below contain
    // nothing but the change itself.
    auto change = GetParam().setUp(*this);
    ASSERT_TRUE(StepUntilAsleep({&crate}));
    const Pose before = Pose::Of(crate);
    // Eight rounds apply the change and undo it four times each.
    for (int round = 0; round < 8; ++round) {
        change(round);
        for (int step = 0; step < 7; ++step) {
            // Looks after each single step, so a failure names the very step in which the crate
            // first woke or moved.
            Steps(1);
            ASSERT_TRUE(Asleep(crate)) << GetParam().what << ", round " << round << ", step " << step;
            ASSERT_TRUE(Pose::Of(crate) == before) << GetParam().what << ", round " << round << ", step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, UnrelatedChangeTest,
    ::testing::Values(
        UnrelatedChange{"trigger box hidden and shown",
                        [](RegistrationTest& scene) { return Toggle(scene.Volume("Checkpoint", {40, 1.5f, 40}, {8, 3, 2})); }},
        UnrelatedChange{"trigger mesh hidden and shown",
                        [](RegistrationTest& scene) {
                            // Built hidden, so the trigger flag and the mesh are both in place
                            // before the collider first enters the physics world.
                            auto& arch = scene.World().CreateObject("Arch", nullptr, false);
                            arch.SetLocalPosition({-40, 0, 40});
                            auto& mesh = arch.AddComponent<engine::MeshCollider>();
                            mesh.SetMesh(kPyramid, kPyramidFaces);
                            mesh.SetTrigger(true);
                            arch.SetActive(true);
                            return Toggle(arch);
                        }},
        UnrelatedChange{"static box hidden and shown",
                        [](RegistrationTest& scene) { return Toggle(scene.StaticBox("Barrier", {40, 0.5f, -40}, {4, 1, 1})); }},
        UnrelatedChange{"body added and removed",
                        [](RegistrationTest& scene) { return Toggle(scene.Body("Parcel", {-40, 2, -40}, {1, 1, 1}, 20.0f)); }},
        UnrelatedChange{"part of another body hidden and shown",
                        [](RegistrationTest& scene) {
                            auto& cart = scene.Body("Cart", {60, 0.5f, 0}, {2, 1, 2}, 50.0f);
                            // A child with a collider but no RigidBody of its own becomes a part
                            // of the cart's body, so toggling it changes that body's shape and
                            // leaves the body in the world.
                            auto& roof = scene.World().CreateObject("Roof", &cart, false);
                            roof.SetLocalPosition({0, 1, 0});
                            roof.AddComponent<engine::BoxCollider>().SetSize({2, 0.2f, 2});
                            roof.SetActive(true);
                            return Toggle(roof);
                        }},
        UnrelatedChange{"layers of other objects stop and start meeting",
                        [](RegistrationTest& scene) {
                            // Coin and ball share one spot, so switching the layer pair ends and
                            // starts a real overlap far from the crate.
                            scene.Volume("Coin", {0, 1, 60}, {2, 2, 2}).SetLayer(4);
                            scene.Body("Ball", {0, 1, 60}, {1, 1, 1}, 5.0f).SetLayer(5);
                            return std::function<void(int)>(
                                [&scene](int round) { scene.Physics().SetLayersCollide(4, 5, round % 2 == 1); });
                        }}),
    CaseName());

// ---- related changes -------------------------------------------------------------------------

// A crate stacked on a lower crate on platform A at x = 0, and a control crate on platform B at
// x = 10. The change at A must wake A's top crate and move it, and leave the control crate as it was.
struct RelatedChange {
    const char* what;
    bool falls;                                   // otherwise it is pushed out of a box shown inside it
    // May be null when the case needs no preparation; the test checks before calling it.
    std::function<void(RegistrationTest&)> before;  // after the crates are placed, before they sleep
    std::function<void(RegistrationTest&)> change;
};

void PrintTo(const RelatedChange& c, std::ostream* os) { *os << c.what; }

class RelatedChangeTest : public RegistrationTest, public ::testing::WithParamInterface<RelatedChange> {};

TEST_P(RelatedChangeTest, WakesTheCrateItConcernsAndNoOther) {
    const RelatedChange& c = GetParam();
    // The ground lies far below the platforms, so crates that lose platform A have room to fall.
    Ground(-5.0f);
    StaticBox("PlatformA", {0, -0.5f, 0}, {3, 1, 3});
    StaticBox("PlatformB", {10, -0.5f, 0}, {3, 1, 3});
    auto& lower = Body("Lower", {0, 0.5f, 0}, {1, 1, 1}, 1000.0f);
    auto& crate = Body("Crate", {0, 1.5f, 0}, {1, 1, 1}, 1000.0f);
    auto& control = Body("Control", {10, 0.5f, 0}, {1, 1, 1}, 1000.0f);
    if (c.before) c.before(*this);
    // All three crates must sleep before the change, otherwise an awake top crate would prove
    // nothing.
    ASSERT_TRUE(StepUntilAsleep({&lower, &crate, &control}));
    const Pose controlBefore = Pose::Of(control);
    const Pose crateBefore = Pose::Of(crate);
    const float crateY = crate.Position().y;

    c.change(*this);
    // A single step has to be enough to wake the crate. A destroyed support also leaves only
    // within a step, so the check cannot come any earlier.
    Steps(1);
    EXPECT_TRUE(crate.GetComponent<engine::RigidBody>()->Bullet()->isActive()) << c.what;
    Steps(59);
    // With the lower crate gone, the top one drops from 1.5 to 0.5, onto the platform. That is a
    // fall of 1.0, well past the 0.4 asked for and far more than contact settling could cause.
    if (c.falls)
        EXPECT_LT(crate.Position().y, crateY - 0.4f) << c.what;
    else
        EXPECT_FALSE(Pose::Of(crate) == crateBefore) << c.what;
    // The control crate went through the same 60 steps, so its sleep and unchanged pose show that
    // waking stayed local to platform A.
    EXPECT_TRUE(Asleep(control)) << c.what;
    EXPECT_TRUE(Pose::Of(control) == controlBefore) << c.what;
}

// The second argument also finds hidden objects, which the case with the hidden post needs. The
// result is used unchecked, so the name must exist.
GameObject& Named(RegistrationTest& scene, const char* name) { return *scene.World().FindObject(name, true); }

// The first five cases take the support away in different ways. In the last, the post reaches from
// 0.1 to 0.7 in x and the crate up to 0.5, so once shown the two overlap by 0.4 and the crate is
// pushed out.
INSTANTIATE_TEST_SUITE_P(
    Physics, RelatedChangeTest,
    ::testing::Values(
        RelatedChange{"static support hidden", true, nullptr,
                      [](RegistrationTest& scene) { Named(scene, "PlatformA").SetActive(false); }},
        RelatedChange{"body underneath hidden", true, nullptr,
                      [](RegistrationTest& scene) { Named(scene, "Lower").SetActive(false); }},
        RelatedChange{"body underneath destroyed", true, nullptr,
                      [](RegistrationTest& scene) { Named(scene, "Lower").Destroy(); }},
        RelatedChange{"layers of crate and support stop meeting", true,
                      [](RegistrationTest& scene) {
                          // The layers are set while they still collide, so the crates settle as
                          // usual. Switching off the pair is then the only change that the
                          // sleeping crates see.
                          Named(scene, "Lower").SetLayer(1);
                          Named(scene, "Crate").SetLayer(2);
                      },
                      [](RegistrationTest& scene) { scene.Physics().SetLayersCollide(1, 2, false); }},
        RelatedChange{"support moved to a layer the crate does not meet", true,
                      [](RegistrationTest& scene) { scene.Physics().SetLayersCollide(3, 0, false); },
                      [](RegistrationTest& scene) { Named(scene, "Lower").SetLayer(3); }},
        RelatedChange{"static box shown inside it", false,
                      [](RegistrationTest& scene) { scene.StaticBox("Post", {0.4f, 1.5f, 0}, {0.6f, 0.6f, 0.6f}, false); },
                      [](RegistrationTest& scene) { Named(scene, "Post").SetActive(true); }}),
    CaseName());

// ---- shapes are kept -------------------------------------------------------------------------

template <class Base>
class Counting : public Base {
public:
    // Mutable because CreateShape is const. It counts calls, so it rises even when the base class
    // returns no shape.
    mutable int creates = 0;
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override {
        ++creates;
        return Base::CreateShape(worldScale);
    }
};

struct CachedShape {
    // The description is also the test's name, as in the tables above.
    const char* what;
    // Builds the collider at the origin (a ray down from kProbe meets it); returns the object to
    // hide and show, the collider, and a change of one of its shape parameters.
    std::function<std::tuple<GameObject*, engine::Collider*, std::function<void()>, std::function<int()>>(RegistrationTest&)> setUp;
};

void PrintTo(const CachedShape& c, std::ostream* os) { *os << c.what; }

class CachedShapeTest : public RegistrationTest, public ::testing::WithParamInterface<CachedShape> {};

// Follows the build count through a collider's life: 1 after it is first shown, still 1 after
// hiding and showing, 2 after a new scale and 3 after a new parameter. The rays check each time
// that the collider in the world matches that state.
TEST_P(CachedShapeTest, IsBuiltOnceWhileHiddenAndShownAndAgainOnlyWhenScaledOrChanged) {
    physics.SetGravity({0, 0, 0});
    auto [toggled, collider, changeShape, creates] = GetParam().setUp(*this);
    Steps(1);
    EXPECT_EQ(creates(), 1);
    EXPECT_EQ(Below(kProbe), collider);
    for (int round = 0; round < 5; ++round) {
        toggled->SetActive(false);
        Steps(2);
        // The kept shape must not stay in the world: while hidden, the collider may not be hit.
        EXPECT_NE(Below(kProbe), collider);
        toggled->SetActive(true);
        Steps(2);
        EXPECT_EQ(Below(kProbe), collider);
    }
    // Changes elsewhere must not cause a rebuild here either, so an unrelated volume is hidden and
    // a layer pair is switched before the count is read.
    Volume("Unrelated", {30, 0, 30}, {1, 1, 1}).SetActive(false);
    physics.SetLayersCollide(7, 8, false);
    Steps(2);
    EXPECT_EQ(creates(), 1) << GetParam().what << ": hidden and shown, the shape is the one built first";

    toggled->SetLocalScale({2, 1, 2});
    Steps(1);
    EXPECT_EQ(creates(), 2) << GetParam().what << ": a new scale needs a new shape";
    // The box part is 2 wide and reaches to x = 1. Scaled by 2 it reaches to 2 and covers the
    // probe at 1.5, so a hit proves that the new shape is in use.
    EXPECT_EQ(Below(kScaledProbe), collider);
    changeShape();
    Steps(1);
    EXPECT_EQ(creates(), 3) << GetParam().what << ": a new shape parameter needs a new shape";
    // Back to the inner probe: the box is now 1 wide, scaled to reach x = 1, and the outer probe
    // at 1.5 would miss it.
    EXPECT_EQ(Below(kProbe), collider);
    Steps(5);
    // With no further change, more steps must not build again.
    EXPECT_EQ(creates(), 3);
}

template <class T>
std::function<int()> CreatesOf(T& collider) {
    // Reads the counter at the time of each call, so the test sees its current value and not the
    // one from the setup.
    return [&collider] { return collider.creates; };
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CachedShapeTest,
    ::testing::Values(
        CachedShape{"trigger mesh",
                    [](RegistrationTest& scene) {
                        auto& o = scene.World().CreateObject("Arch", nullptr, false);
                        auto& mesh = o.AddComponent<Counting<engine::MeshCollider>>();
                        mesh.SetMesh(kPyramid, kPyramidFaces);
                        mesh.SetTrigger(true);
                        o.SetActive(true);
                        return std::make_tuple(&o, static_cast<engine::Collider*>(&mesh),
                                               std::function<void()>([&mesh] { mesh.SetMesh(kPyramid, {0, 1, 4, 1, 2, 4}); }),
                                               CreatesOf(mesh));
                    }},
        CachedShape{"static terrain",
                    [](RegistrationTest& scene) {
                        auto& o = scene.World().CreateObject("Hill", nullptr, false);
                        // The grid has 3 × 3 heights 5 apart and so spans 10. Moved back by 5 on
                        // both axes, it is centred on the origin, where the probe looks.
                        o.SetLocalPosition({-5, 0, -5});
                        auto& field = o.AddComponent<Counting<engine::TerrainCollider>>();
                        field.SetHeights(3, 3, 5.0f, {0, 0, 0, 0, 1, 0, 0, 0, 0});
                        o.SetActive(true);
                        return std::make_tuple(&o, static_cast<engine::Collider*>(&field),
                                               std::function<void()>([&field] { field.SetHeights(3, 3, 5.0f, {0, 0, 0, 0, 2, 0, 0, 0, 0}); }),
                                               CreatesOf(field));
                    }},
        CachedShape{"box part of a body",
                    [](RegistrationTest& scene) {
                        auto& cart = scene.World().CreateObject("Cart", nullptr, false);
                        cart.SetLocalPosition({0, 0, 0});
                        cart.AddComponent<engine::RigidBody>().SetKinematic(true);
                        // Gives the body a collider of its own, so it still has one while the seat
                        // is hidden. Its centre at x = 20 keeps it out of the way of the probes.
                        cart.AddComponent<engine::BoxCollider>().SetCenter({20, 0, 0});
                        auto& seat = scene.World().CreateObject("Seat", &cart, false);
                        auto& box = seat.AddComponent<Counting<engine::BoxCollider>>();
                        box.SetSize({2, 1, 2});
                        seat.SetActive(true);
                        // The cart is shown last, when body and seat are both set up, so the
                        // seat's shape is built only once.
                        cart.SetActive(true);
                        return std::make_tuple(&seat, static_cast<engine::Collider*>(&box),
                                               std::function<void()>([&box] { box.SetSize({1, 1, 1}); }),
                                               CreatesOf(box));
                    }}),
    CaseName());

// ---- parts of a body -------------------------------------------------------------------------

TEST_F(RegistrationTest, HidingOnePartOfABodyTakesOutThatPartOnly) {
    physics.SetGravity({0, 0, 0});
    auto& cart = world.CreateObject("Cart", nullptr, false);
    cart.AddComponent<engine::RigidBody>().SetMass(100.0f);
    std::vector<GameObject*> parts;
    std::vector<engine::Collider*> colliders;
    for (int i = 0; i < 3; ++i) {
        auto& part = world.CreateObject("Part" + std::to_string(i), &cart, false);
        // Places the parts at x = -3, 0 and 3, far enough apart for a ray to meet one of them at
        // most.
        part.SetLocalPosition({3.0f * float(i - 1), 0, 0});
        colliders.push_back(&part.AddComponent<engine::BoxCollider>());
        part.SetActive(true);
        parts.push_back(&part);
    }
    cart.SetActive(true);
    // Casts one ray down on each part and expects nothing at the hidden one and the right collider
    // at the others. A value of -1 matches no part, so then all three must be hit.
    auto expectParts = [&](int hidden, const char* when) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Below({3.0f * float(i - 1), 10, 0}), i == hidden ? nullptr : colliders[size_t(i)])
                << "part " << i << " " << when << " part " << hidden << " was hidden";
    };
    Steps(1);
    expectParts(-1, "before");
    for (int hidden = 0; hidden < 3; ++hidden) {
        parts[size_t(hidden)]->SetActive(false);
        Steps(1);
        expectParts(hidden, "after");
        // Shown again before the next round, so that each part is tested with the other two
        // present.
        parts[size_t(hidden)]->SetActive(true);
        Steps(1);
        expectParts(-1, "shown again after");
    }
    // Without gravity or contacts the cart has no reason to move. Losing an outer part makes the
    // body lopsided, and that must not shift the object.
    EXPECT_FLOAT_EQ(cart.Position().x, 0.0f);
}

// ---- same registrations, same result ---------------------------------------------------------

// Crates tumbling onto each other while objects come and go, by a fixed script.
std::vector<Pose> ScriptedRun(int& step, engine::World& world, std::vector<GameObject*>& crates) {
    auto& physics = *world.Service<engine::PhysicsWorld>();
    // The scene is built on the first call only. Counter and crate list belong to the caller, one
    // pair for each world, so the two runs share no state.
    if (step == 0) {
        auto& ground = world.CreateObject("Ground", nullptr, false);
        ground.SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({100, 1, 100});
        ground.SetActive(true);
        for (int i = 0; i < 6; ++i) {
            auto& c = world.CreateObject("Crate", nullptr, false);
            // Each crate starts 1.3 higher than the last and a little to the side, for example
            // crate 4 at (1.48, 6.2, 0.21). With the tilts below, they tumble over each other and
            // touch at many points, which makes differences in order show up.
            c.SetLocalPosition({0.37f * float(i), 1.0f + 1.3f * float(i), 0.21f * float(i % 3)});
            c.SetLocalEulerAngles({7.0f * float(i), 11.0f * float(i), 0});
            c.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
            c.AddComponent<engine::RigidBody>().SetMass(50.0f + 10.0f * float(i));
            // Only the last crate is on layer 1, so switching off the pair 0 and 1 at step 50
            // parts it from the ground and the other crates until step 70.
            c.SetLayer(i == 5 ? 1 : 0);
            c.SetActive(true);
            crates.push_back(&c);
        }
        auto& gate = world.CreateObject("Gate", nullptr, false);
        gate.AddComponent<engine::BoxCollider>().SetSize({3, 3, 3});
        gate.GetComponent<engine::BoxCollider>()->SetTrigger(true);
        gate.SetActive(true);
    }
    // Must be able to find a hidden object, because the gate is hidden from step 20 to 40.
    GameObject& gate = *world.FindObject("Gate", true);
    // Each change comes before the world steps, so it takes effect in the step of the same number.
    switch (step) {
        case 20: gate.SetActive(false); break;
        case 30: crates[1]->SetActive(false); break;
        case 40: gate.SetActive(true); break;
        case 45: crates[1]->SetActive(true); break;
        case 50: physics.SetLayersCollide(0, 1, false); break;
        case 60: crates[3]->SetActive(false); break;
        case 65: crates[3]->SetActive(true); break;
        case 70: physics.SetLayersCollide(0, 1, true); break;
        default: break;
    }
    ++step;
    world.Step(1.0 / 60.0);
    std::vector<Pose> poses;
    // Crates 1 and 3 are recorded even while hidden, so a body must keep its Bullet object during
    // that time.
    for (auto* c : crates) poses.push_back(Pose::Of(*c));
    return poses;
}

TEST(PhysicsRegistrationOrder, TheSameScriptGivesTheSameMotionToTheBit) {
    // Two worlds stepped in turn: their objects lie at different addresses.
    engine::World first, second;
    first.CreateSystem<engine::PhysicsWorld>();
    second.CreateSystem<engine::PhysicsWorld>();
    std::vector<GameObject*> firstCrates, secondCrates;
    int firstStep = 0, secondStep = 0;
    // The script's last change is at step 70; the other steps let any small difference grow until
    // it shows.
    for (int i = 0; i < 200; ++i) {
        const auto a = ScriptedRun(firstStep, first, firstCrates);
        const auto b = ScriptedRun(secondStep, second, secondCrates);
        ASSERT_EQ(a.size(), b.size());
        // Stops at the first crate that differs, as all later poses would follow from that
        // difference.
        for (size_t k = 0; k < a.size(); ++k) ASSERT_TRUE(a[k] == b[k]) << "crate " << k << " at step " << i;
    }
}

// ---- layers and overlaps ---------------------------------------------------------------------

TEST_F(RegistrationTest, LayersThatStopMeetingEndAnOverlapAndMeetingAgainStartsOne) {
    // Without gravity the bus stays inside the stop volume, so the overlap can change only through
    // the layers.
    physics.SetGravity({0, 0, 0});
    auto& stop = Volume("Stop", {0, 0, 0}, {2, 2, 2});
    stop.SetLayer(3);
    auto& bus = Body("Bus", {0, 0, 0}, {1, 1, 1});
    bus.SetLayer(5);
    auto& log = bus.AddComponent<test::ContactLog>();
    Steps(3);
    EXPECT_EQ(log.Count("enter:Stop"), 1);
    physics.SetLayersCollide(3, 5, false);
    Steps(1);
    EXPECT_EQ(log.events.back(), "exit:Stop");
    // Remembers the length of the log to show that nothing follows the exit: no further stay and
    // no second exit while the layers are apart.
    const size_t events = log.events.size();
    Steps(3);
    EXPECT_EQ(log.events.size(), events);
    physics.SetLayersCollide(3, 5, true);
    Steps(1);
    EXPECT_EQ(log.Count("enter:Stop"), 2);
    // The step in which the overlap begins again logs its enter and then a stay as well.
    EXPECT_EQ(log.events.back(), "stay:Stop");
}

}  // namespace
