#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/chase_camera.h"

namespace {

using engine::Quat;
using engine::Vec3;
using vehicle::ChaseCamera;

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Drives its object along a path given as a function of the world's scaled time.
class ScriptedDrive : public engine::Component {
public:
    using Path = std::function<void(double seconds, engine::GameObject& bus)>;
    explicit ScriptedDrive(Path path) : path_(std::move(path)) {}

protected:
    // Uses the total scaled time and does not add up frame deltas, so the pose is independent of
    // the frame rate and a time scale of zero freezes the bus.
    void OnUpdate() override { path_(GetWorld().GetTime().scaledSeconds, Object()); }

private:
    Path path_;
};

// A straight drive along the bus's +z at `speed` m/s (negative: backing up), facing +z.
ScriptedDrive::Path Straight(float speed) {
    return [speed](double t, engine::GameObject& bus) { bus.SetLocalPosition({0, 0, speed * static_cast<float>(t)}); };
}

// A circle at `speed` m/s turning right at `degreesPerSecond`, starting at the origin facing +z.
ScriptedDrive::Path Circle(float speed, float degreesPerSecond) {
    return [=](double t, engine::GameObject& bus) {
        // The radius is speed / w, so the turn rate must not be zero. At 12 m/s and 35 degrees per
        // second, w is about 0.61 rad/s and the radius about 19.6 m. The centre lies one radius to
        // the right, which makes the heading `a` tangent to the path.
        const float w = degreesPerSecond * kPi / 180.0f;
        const float a = w * static_cast<float>(t);
        bus.SetLocalPosition({speed / w * (1.0f - std::cos(a)), 0, speed / w * std::sin(a)});
        bus.SetLocalEulerAngles({0, a * 180.0f / kPi, 0});
    };
}

struct Rig {
    explicit Rig(ScriptedDrive::Path path, ChaseCamera::Settings settings = {}) {
        bus.AddComponent<ScriptedDrive>(std::move(path));
        camera = &cameraObject.AddComponent<ChaseCamera>(engine::RefTo(&bus), settings);
    }
    // Steps `seconds` of frames at `fps`.
    void Run(double seconds, int fps) {
        // Rounding keeps a product just below a whole number from losing a frame. 2 s at 120 fps
        // gives 240 steps.
        const int frames = static_cast<int>(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) world.Step(1.0 / fps);
    }
    // The camera's horizontal offset from the bus, in the bus's frame (z forward, x right).
    Vec3 OffsetInBusFrame() const { return bus.Rotation().Inverse().Rotate(cameraObject.Position() - bus.Position()); }

    // The world has to stay declared before the two references, because members are initialised in
    // declaration order and both objects are created from it.
    engine::World world;
    engine::GameObject& bus = world.CreateObject("bus");
    engine::GameObject& cameraObject = world.CreateObject("camera");
    ChaseCamera* camera = nullptr;
};

TEST(LookRotation, TurnsForwardOntoTheDirectionWithoutRoll) {
    // The list holds the exact half turn {0, 0, -1} and a direction just beside it, where the yaw
    // wraps between 180 and -180. Several lengths differ from one, so the input need not be
    // normalised.
    const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {1, -1, 1}, {-3, 2, 0.5f}, {0.01f, 0, -5}};
    for (Vec3 d : directions) {
        const Quat q = vehicle::LookRotation(d);
        ExpectNear(q.Rotate(Vec3::Forward()), engine::Normalized(d), 1e-5f);
        EXPECT_NEAR(q.Rotate(Vec3::Right()).y, 0.0f, 1e-5f) << d.x << " " << d.y << " " << d.z;  // level horizon
        EXPECT_GT(q.Rotate(Vec3::Up()).y, 0.0f);  // not upside down
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
    }
    const Quat east = vehicle::LookRotation({5, 0, 0});
    const Quat expected = Quat::AngleAxis(90, Vec3::Up());
    // A quaternion and its negative are the same rotation, so the test takes the magnitude of the
    // dot product; 1 means equal.
    const float sameRotation = east.w * expected.w + east.x * expected.x + east.y * expected.y + east.z * expected.z;
    EXPECT_NEAR(std::fabs(sameRotation), 1.0f, 1e-5f);
}

TEST(LookRotation, DegenerateDirections) {
    // A zero vector gives no direction to turn to. The result is the identity, which is what w = 1
    // means for a unit quaternion.
    const Quat none = vehicle::LookRotation({0, 0, 0});
    EXPECT_EQ(none.w, 1.0f);
    // Straight up and straight down leave the heading open, so no particular one is expected:
    // forward has to match and right has to be perpendicular to it.
    for (Vec3 d : {Vec3{0, 1, 0}, Vec3{0, -2, 0}}) {
        const Quat q = vehicle::LookRotation(d);
        ExpectNear(q.Rotate(Vec3::Forward()), engine::Normalized(d), 1e-5f);
        EXPECT_NEAR(engine::Dot(q.Rotate(Vec3::Right()), engine::Normalized(d)), 0.0f, 1e-5f);
    }
}

TEST(ChaseCamera, StartsBehindAndAboveLookingAtTheBus) {
    Rig rig([](double, engine::GameObject& bus) {
        bus.SetLocalPosition({10, 0, 5});
        bus.SetLocalEulerAngles({0, 90, 0});  // facing +x
    });
    rig.world.Step(1.0 / 60.0);
    // Facing +x from x = 10, a camera 8 m behind and 3 m up stands at {2, 3, 5}. Its view falls
    // 1.5 m over those 8 m, so it aims 1.5 m above the bus's origin. One step is enough because
    // the first placement does not ease.
    ExpectNear(rig.cameraObject.Position(), {2, 3, 5}, 1e-4f);
    ExpectNear(rig.cameraObject.Forward(), engine::Normalized(Vec3{8, -1.5f, 0}), 1e-4f);
}

TEST(ChaseCamera, SettlesBehindAMovingBusWithASpeedLagThenCatchesUp) {
    ChaseCamera::Settings s;
    s.positionDamping = 5.0f;
    const float speed = 10.0f;
    Rig rig([speed](double t, engine::GameObject& bus) {
        bus.SetLocalPosition({0, 0, speed * static_cast<float>(std::min(t, 3.0))});  // stops after 3 s
    }, s);
    rig.Run(3.0, 60);
    const Vec3 offset = rig.OffsetInBusFrame();
    EXPECT_NEAR(offset.x, 0.0f, 1e-3f);
    EXPECT_NEAR(offset.y, s.height, 1e-3f);
    // The lag is 10 / 5 = 2 m on top of the distance of 8 m, so z settles near -10.
    EXPECT_NEAR(offset.z, -(s.distance + speed / s.positionDamping), 0.01f);  // trails by v / damping
    EXPECT_GT(rig.cameraObject.Forward().z, 0.9f);

    rig.Run(3.0, 60);  // parked
    ExpectNear(rig.OffsetInBusFrame(), {0, s.height, -s.distance}, 1e-3f);
}

TEST(ChaseCamera, SamePoseAt30And120FramesPerSecond) {
    struct Case {
        const char* name;
        ScriptedDrive::Path path;
        float tolerance;  // metres
    };
    const Case cases[] = {
        {"straight", Straight(15.0f), 0.005f},
        {"turning", Circle(12.0f, 35.0f), 0.005f},
        {"backing up", Straight(-4.0f), 0.04f},  // the swing starts within a frame of the same time
    };
    for (const auto& c : cases) {
        // Each rig has its own world. 60 slow frames and 240 fast ones cover the same 2 s, so any
        // difference comes from the step size.
        Rig slow(c.path), fast(c.path);
        slow.Run(2.0, 30);
        fast.Run(2.0, 120);
        ExpectNear(slow.cameraObject.Position(), fast.cameraObject.Position(), c.tolerance);
        // The dot product of two unit vectors is the cosine of the angle between them, so the
        // views may differ by less than half a degree.
        const float alignment = engine::Dot(slow.cameraObject.Forward(), fast.cameraObject.Forward());
        EXPECT_GT(alignment, std::cos(0.5f * kPi / 180)) << c.name;
        // It really eases: not glued to its goal behind the bus.
        EXPECT_GT(Length(slow.cameraObject.Position() - slow.bus.Position()), 8.8f) << c.name;
    }
}

TEST(ChaseCamera, ManyLapsOfACircleKeepTheSameView) {
    Rig rig(Circle(10.0f, 90.0f));
    rig.Run(4.0, 60);  // settled: on a circle the view from the bus no longer changes
    const Vec3 settled = rig.OffsetInBusFrame();
    float largestChange = 0.0f;
    // At 90 degrees per second a lap takes 4 s, so 120 s make the thirty laps. The heading crosses
    // the full turn on each lap, where an error in angle wrapping would show as a jump in the
    // offset.
    for (int frame = 0; frame < 120 * 60; ++frame) {  // thirty laps
        rig.world.Step(1.0 / 60.0);
        largestChange = std::max(largestChange, Length(rig.OffsetInBusFrame() - settled));
    }
    EXPECT_LT(largestChange, 0.01f);
    EXPECT_FALSE(rig.camera->IsFacingReverse());
}

TEST(ChaseCamera, SwingsRoundOnlyWhenBackingUpFastEnough) {
    struct Case {
        float speed;
        bool swings;
    };
    // The switching speed lies between 0.5 and 3 m/s backwards. Standing still and driving
    // forwards leave the camera behind the bus.
    const Case cases[] = {{-3.0f, true}, {-0.5f, false}, {0.0f, false}, {5.0f, false}};
    for (const auto& c : cases) {
        Rig rig(Straight(c.speed));
        rig.Run(4.0, 60);
        EXPECT_EQ(rig.camera->IsFacingReverse(), c.swings) << c.speed;
        const Vec3 offset = rig.OffsetInBusFrame();
        if (c.swings) {
            EXPECT_GT(offset.z, 7.5f) << c.speed;  // off the bus's nose, looking the way it goes
            EXPECT_LT(rig.cameraObject.Forward().z, -0.9f);
        } else {
            EXPECT_LT(offset.z, -7.5f) << c.speed;
            EXPECT_GT(rig.cameraObject.Forward().z, 0.9f);
        }
    }
}

TEST(ChaseCamera, SwingIsGradualAroundTheBusAndReturnsWhenDrivingOn) {
    Rig rig([](double t, engine::GameObject& bus) {
        // Backs up for 3 s, then drives forward.
        const float z = t < 3.0 ? -3.0f * static_cast<float>(t) : -9.0f + 4.0f * static_cast<float>(t - 3.0);
        // Both halves of the path give z = -9 at 3 s, so the bus changes direction without a jump
        // that could disturb the camera.
        bus.SetLocalPosition({0, 0, z});
    });
    float previousAngle = 0.0f, largestStep = 0.0f, closest = 1e9f;
    // 180 frames cover just the 3 s of backing up; the return is checked after the loop.
    for (int frame = 0; frame < 180; ++frame) {
        rig.world.Step(1.0 / 60.0);
        const Vec3 offset = rig.OffsetInBusFrame();
        const float angle = std::atan2(offset.x, -offset.z) * 180.0f / kPi;  // 0 behind the bus
        // The remainder folds the difference into -180 to 180, so going from 179 to -179 counts as
        // 2 degrees and not 358. The first frame has no earlier angle to compare with.
        if (frame > 0) largestStep = std::max(largestStep, std::fabs(std::remainder(angle - previousAngle, 360.0f)));
        previousAngle = angle;
        closest = std::min(closest, std::hypot(offset.x, offset.z));
    }
    EXPECT_TRUE(rig.camera->IsFacingReverse());
    EXPECT_LT(largestStep, 8.0f);  // degrees per frame: no jump round
    EXPECT_GT(closest, 5.0f);      // circles the bus rather than cutting through it

    rig.Run(3.0, 60);
    EXPECT_FALSE(rig.camera->IsFacingReverse());
    EXPECT_LT(rig.OffsetInBusFrame().z, -7.5f);
}

TEST(ChaseCamera, StaysPutWithoutATargetAndJumpsToANewOne) {
    Rig rig(Straight(5.0f));
    rig.Run(1.0, 60);
    const Vec3 before = rig.cameraObject.Position();
    // The checks after this read the camera alone, since rig.bus now names a destroyed object.
    rig.bus.Destroy();
    rig.Run(1.0, 60);
    EXPECT_EQ(rig.camera->Target(), nullptr);
    EXPECT_EQ(rig.cameraObject.Position(), before);

    auto& other = rig.world.CreateObject("other");
    other.SetLocalPosition({100, 0, 100});
    rig.camera->SetTarget(engine::RefTo(&other));
    rig.world.Step(1.0 / 60.0);
    // The new target faces +z, so 8 m behind and 3 m up is {100, 3, 92}. Easing from the old place
    // could not arrive there in one step.
    ExpectNear(rig.cameraObject.Position(), {100, 3, 92}, 1e-4f);  // no sweep across the map
}

TEST(ChaseCamera, RestsWhileThePauseHoldsTheClock) {
    Rig rig(Straight(5.0f));
    rig.Run(1.0, 60);
    const Vec3 before = rig.cameraObject.Position();
    // Frames still run, but scaled time stands still. The camera was trailing a moving bus, so
    // easing by real time would close that lag and change its position.
    rig.world.SetTimeScale(0.0f);
    rig.Run(1.0, 60);
    EXPECT_EQ(rig.cameraObject.Position(), before);
}

// A parked bus with a body of its own in a world with physics, the camera behind it on the
// default settings: its goal (0, 3, -8), looking at (0, 1.5, 0).
struct WalledRig : Rig {
    WalledRig() : Rig([](double, engine::GameObject&) {}) {
        auto& hull = bus.AddComponent<engine::BoxCollider>();
        hull.SetSize({2.5f, 3.0f, 12.0f});
        hull.SetCenter({0, 1.5f, 0});
    }
    // How far the camera is from the point it looks at.
    float Reach() const { return Length(cameraObject.Position() - Vec3{0, 1.5f, 0}); }
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
};

TEST(ChaseCamera, StopsInFrontOfAWallBetweenItAndTheBusAndGlidesBackOutWhenItIsGone) {
    // The obstacle is a slab across the view line whose face towards the bus is at z = -4.5.
    enum class Kind { StaticWall, MovingBody, Trigger, PartOfTheBus };
    const struct {
        const char* what;
        Kind kind;
        bool pullsIn;
    } cases[] = {
        {"a static wall", Kind::StaticWall, true},
        {"a body that can move", Kind::MovingBody, true},
        {"a trigger volume", Kind::Trigger, false},
        {"a part of the bus itself", Kind::PartOfTheBus, false},
    };
    const Vec3 goal{0, 3, -8}, pivot{0, 1.5f, 0};
    const float radius = ChaseCamera::Settings{}.collisionRadius;
    // Where the ball round the camera touches the slab, along the line from the pivot to the goal.
    const float touching = (4.5f - radius) / 8.0f * Length(goal - pivot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalledRig rig;
        auto& wall = rig.world.CreateObject("Wall", c.kind == Kind::PartOfTheBus ? &rig.bus : nullptr, false);
        wall.SetLocalPosition({0, 2, -5});
        wall.AddComponent<engine::BoxCollider>().SetSize({10, 10, 1});
        if (c.kind == Kind::Trigger) wall.GetComponent<engine::BoxCollider>()->SetTrigger(true);
        if (c.kind == Kind::MovingBody) {
            auto& body = wall.AddComponent<engine::RigidBody>();
            body.SetMass(500.0f);
            body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        }
        wall.SetActive(true);

        for (int frame = 0; frame < 60; ++frame) {
            rig.world.Step(1.0 / 60.0);
            if (c.pullsIn) {
                ASSERT_GE(rig.cameraObject.Position().z, -4.5f + radius - 0.01f) << "frame " << frame << ": in the wall";
            }
        }
        if (c.pullsIn) {
            EXPECT_NEAR(rig.Reach(), touching, 0.02f) << "right in front of the wall, not nearer";
            EXPECT_GT(rig.camera->PulledIn(), 1.0f);
        } else {
            ExpectNear(rig.cameraObject.Position(), goal, 1e-3f);
        }
        // Still looking at the bus from the line it would be on.
        ExpectNear(rig.cameraObject.Forward(), engine::Normalized(pivot - goal), 1e-3f);

        // The wall goes: out again along the line, gliding, to where it was.
        wall.SetActive(false);
        float previous = rig.Reach(), largestStep = 0.0f, firstStep = -1.0f;
        for (int frame = 0; frame < 300; ++frame) {
            rig.world.Step(1.0 / 60.0);
            const float step = rig.Reach() - previous;
            EXPECT_GE(step, -1e-4f) << "frame " << frame << ": it never comes back in";
            if (firstStep < 0.0f) firstStep = step;
            largestStep = std::max(largestStep, step);
            previous = rig.Reach();
        }
        ExpectNear(rig.cameraObject.Position(), goal, 0.01f);
        EXPECT_EQ(rig.camera->PulledIn(), 0.0f);
        if (c.pullsIn) {
            EXPECT_LT(firstStep, 0.05f) << "no jolt as it starts out";
            EXPECT_LT(largestStep, 0.15f) << "metres in a frame: a glide, not a jump";
            EXPECT_GT(largestStep, 0.01f);
        }
    }
}

TEST(ChaseCamera, AWallThatComesBetweenPullsItInAtOnce) {
    WalledRig rig;
    rig.Run(0.5, 60);
    ExpectNear(rig.cameraObject.Position(), {0, 3, -8}, 1e-3f);
    auto& wall = rig.world.CreateObject("Wall", nullptr, false);
    wall.SetLocalPosition({0, 2, -6});
    wall.AddComponent<engine::BoxCollider>().SetSize({10, 10, 1});
    wall.SetActive(true);
    rig.world.Step(1.0 / 60.0);
    rig.world.Step(1.0 / 60.0);  // the physics world takes the wall in at its next step
    EXPECT_GE(rig.cameraObject.Position().z, -5.5f + 0.5f - 0.01f);
}

TEST(ChaseCamera, RidesOverATallTargetsRoofSoTheRoadAheadShows) {
    const struct {
        const char* what;
        float roof, nose;
        float height;  // expected, metres above the target's origin
    } cases[] = {
        {"roof not known", 0.0f, 6.0f, 4.2f},
        {"a low bus: the usual height", 3.05f, 5.2f, 4.2f},
        {"a double-decker: higher", 3.95f, 6.0f, 3.95f + 17.0f * std::tan(4.0f * kPi / 180.0f)},
    };
    const Vec3 usual = engine::Normalized(Vec3{0, 2.0f - 4.2f, 11.0f});  // the view line over a low bus
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseCamera::Settings s;
        s.distance = 11.0f;
        s.height = 4.2f;
        s.lookAtHeight = 2.0f;
        s.targetRoof = c.roof;
        s.targetNose = c.nose;
        Rig rig([](double, engine::GameObject&) {}, s);
        rig.Run(0.2, 60);
        EXPECT_NEAR(rig.camera->RideHeight(), c.height, 1e-3f);
        ExpectNear(rig.cameraObject.Position(), {0, c.height, -11.0f}, 1e-3f);
        ExpectNear(rig.cameraObject.Forward(), usual, 1e-3f);  // the point looked at rises with it
        if (c.roof > 0.0f) {
            const float dip = std::atan2(c.height - c.roof, 11.0f + c.nose) * 180.0f / kPi;
            EXPECT_GE(dip, 4.0f - 1e-3f) << "the roof's front edge hides the road";
        }
    }
}

}  // namespace
