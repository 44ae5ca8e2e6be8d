// A city's streets as they are drawn: pavements, crossings, shop fronts and furniture that
// nothing collides with, people who keep to their stretch of pavement and turn at its ends, and
// none of it in a world that draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_file.h"
#include "game/level/level_ground.h"
#include "scenes/city_streets.h"
#include "scenes/level_decor.h"
#include "scenes/level_world.h"
#include "scenes/pedestrians.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;
using scenes::PavementWalk;

// Built from the source directory compiled into the test, so the shipped level files are found
// whatever directory the test runs from.
const fs::path kCityLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels" / "city";

// Numbers are padded to two digits, so 3 reads level03.json. A load failure is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then goes on
// with an empty definition.
game::LevelDefinition CityLevel(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", number);
    std::string error;
    auto level = game::LoadLevelFile(kCityLevels / name, error);
    EXPECT_TRUE(level) << error;
    return level ? *level : game::LevelDefinition{};
}

// Height is left out, so a point 2 m above another is 0 away from it.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How far `p` is off the segment a–b on the ground (0 on it).
float OffSegment(Vec3 p, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z, l2 = dx * dx + dz * dz;
    // The share of the way from a to b nearest to p, held to 0..1 so that a point past an end is
    // measured to that end. With a at z 0, b at z 10 and p at x 3, z 12, t is 1.2 cut to 1 and the
    // result is hypot(3, 2), about 3.6. Coinciding ends give t = 0 instead of a division by zero.
    const float t = l2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
}

// --- Walking to and fro -------------------------------------------------------------------------

struct WalkCase {
    const char* name;
    // Metres, metres per second, metres from a, and the seconds handed to each Advance call.
    float length, speed, startAlong, frameSeconds;
    bool startForward;
};

class PavementWalkTest : public ::testing::TestWithParam<WalkCase> {};

// Drives one walk frame by frame and watches the forward flag for turns. A frame covers at most a
// quarter of the walk in these cases, so two turns cannot fall into one frame and cancel out
// unseen.
TEST_P(PavementWalkTest, StaysOnItsSegmentAndTurnsAtBothEnds) {
    const WalkCase& c = GetParam();
    PavementWalk walk;
    walk.a = {10.0f, 0.05f, -4.0f};
    // The direction normalises to (0.6, 0, 0.8), slanted to both axes, so a mix-up of x and z
    // would show in the position and yaw checks.
    walk.b = walk.a + engine::Normalized(Vec3{3.0f, 0.0f, 4.0f}) * c.length;
    walk.speed = c.speed;
    walk.along = c.startAlong;
    walk.forward = c.startForward;
    int turnsAtA = 0, turnsAtB = 0;
    // A turn is seen only after the frame that contains it, when the walker may already have come
    // back from the end by up to one step.
    const float tolerance = c.speed * c.frameSeconds + 1e-3f;
    // Enough frames for 3.2 rounds of there and back. The quarter-step case needs 3.2 * 8 m / 1
    // m/s / 1 s = 25.6, rounded up to 26.
    const int frames = static_cast<int>(std::ceil(3.2f * 2.0f * c.length / c.speed / c.frameSeconds));
    for (int i = 0; i < frames; ++i) {
        const bool before = walk.forward;
        walk.Advance(c.frameSeconds);
        const Vec3 p = walk.Position();
        ASSERT_LT(OffSegment(p, walk.a, walk.b), 1e-3f) << "frame " << i;
        ASSERT_GE(walk.along, 0.0f);
        ASSERT_LE(walk.along, c.length + 1e-4f);
        if (before != walk.forward) {  // it turned, and only at an end
            // The flag from before the step tells which end was reached: a walker that was going
            // forward turned at b, otherwise at a.
            if (before) {
                ++turnsAtB;
                EXPECT_LT(Flat(p, walk.b), tolerance) << "frame " << i;
            } else {
                ++turnsAtA;
                EXPECT_LT(Flat(p, walk.a), tolerance) << "frame " << i;
            }
        }
        // It faces the way it walks.
        const Vec3 way = walk.forward ? walk.b - walk.a : walk.a - walk.b;
        // Yaw 0 looks along +z and 90 along +x, hence atan2(x, z). This walk faces about 36.9
        // degrees on the way out and -143.1 on the way back; the comparison does not wrap, so
        // YawDeg has to use the same -180 to 180 range.
        EXPECT_NEAR(walk.YawDeg(), std::atan2(way.x, way.z) / engine::Quat::kDegToRad, 1e-3f);
    }
    // Three whole rounds and a bit: three turns at each end.
    EXPECT_GE(turnsAtA, 3);
    EXPECT_GE(turnsAtB, 3);
    // The ends are reached by turns, so the counts can differ by one at most. The walk that starts
    // at its far end turns there at once and gets 4 turns at b against 3 at a.
    EXPECT_LE(std::abs(turnsAtA - turnsAtB), 1);
}

INSTANTIATE_TEST_SUITE_P(Walks, PavementWalkTest,
                         ::testing::Values(WalkCase{"ShortSlowFrames", 12.0f, 1.1f, 0.0f, 1.0f / 60.0f, true},
                                           WalkCase{"LongFromTheFarEnd", 34.0f, 1.5f, 34.0f, 1.0f / 30.0f, true},
                                           WalkCase{"MidwayBackwards", 20.0f, 1.3f, 7.5f, 1.0f / 60.0f, false},
                                           WalkCase{"StepsOfAQuarterOfTheWalk", 4.0f, 1.0f, 1.0f, 1.0f, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// One Advance call has to carry the walker through as many turns as the time holds. The 10 s case
// passes b, a, b, a and b, at 1.5, 3.5, 5.5, 7.5 and 9.5 s, and ends 0.5 m back from b.
TEST(PavementWalkEdgeTest, AHitchLongerThanTheWalkBouncesToWhereTheWalkWouldBe) {
    struct Case {
        float along, seconds;
        bool forward;
        float wantAlong;
        bool wantForward;
    };
    // A walk of 2 m at 1 m/s: a round is 4 s.
    const Case cases[] = {
        {0.5f, 2.0f, true, 1.5f, false},   // to b (1.5 s), back 0.5 m
        {0.5f, 4.0f, true, 0.5f, true},    // a whole round
        {0.5f, 10.0f, true, 1.5f, false},  // two rounds and 2 s: as the first
        {1.5f, 3.0f, false, 1.5f, true},   // to a (1.5 s), then out again 1.5 m
    };
    for (const Case& c : cases) {
        PavementWalk walk;
        walk.a = {0.0f, 0.0f, 0.0f};
        walk.b = {0.0f, 0.0f, 2.0f};
        walk.speed = 1.0f;
        walk.along = c.along;
        walk.forward = c.forward;
        walk.Advance(c.seconds);
        EXPECT_NEAR(walk.along, c.wantAlong, 1e-4f) << c.along << " +" << c.seconds << " s";
        EXPECT_EQ(walk.forward, c.wantForward) << c.along << " +" << c.seconds << " s";
    }
}

// With both ends in one place there is no direction to follow and no distance to use up, so
// Advance must return without dividing by the length or turning for ever. The results are compared
// exactly because nothing may move at all.
TEST(PavementWalkEdgeTest, AWalkOfNoLengthStandsStill) {
    PavementWalk walk;
    walk.a = walk.b = {1.0f, 0.0f, 2.0f};
    walk.Advance(5.0f);
    EXPECT_EQ(walk.Position(), walk.a);
    EXPECT_EQ(walk.along, 0.0f);
}

// --- Where the people walk ----------------------------------------------------------------------

class CityLevelTest : public ::testing::TestWithParam<int> {
protected:
    // Each test gets its own freshly loaded copy of the level named by its parameter.
    void SetUp() override { level = CityLevel(GetParam()); }
    game::LevelDefinition level;
};

TEST_P(CityLevelTest, PeopleWalkThePavementsNearTheRouteClearOfTheStops) {
    const auto walks = scenes::PlanPedestrianWalks(level, scenes::kMostPedestrians);
    EXPECT_GE(walks.size(), 20u);
    EXPECT_LE(walks.size(), scenes::kMostPedestrians);
    for (const PavementWalk& w : walks) {
        EXPECT_GE(w.Length(), 12.0f);
        EXPECT_LE(w.Length(), 34.5f);
        // Samples 21 evenly spaced points, ends included. On the longest walk allowed they lie
        // about 1.7 m apart, so a stretch that cuts across a road is caught between its ends too.
        for (int i = 0; i <= 20; ++i) {
            const Vec3 p = w.a + (w.b - w.a) * (static_cast<float>(i) / 20.0f);
            // The edge distance is negative on the asphalt and positive outside it, so the two
            // bounds below describe a strip alongside the road.
            const float edge = game::NearestRoadEdge(level, p.x, p.z).edgeDistance;
            // On a pavement: off every road's asphalt and kerb, short of the buildings.
            EXPECT_GT(edge, scenes::kStreetVergeM + scenes::kStreetKerbM + 1.0f) << p.x << "," << p.z;
            EXPECT_LT(edge, scenes::kPavementOuterM - 1.0f) << p.x << "," << p.z;
            for (const auto& stop : level.stops) EXPECT_GT(Flat(p, stop.volume.pose.position), 10.0f);
            // The walk is a straight line between two heights while the ground under it may bend,
            // which is what the 5 cm allow for.
            EXPECT_NEAR(p.y, scenes::FlattenedGroundHeight(level, p.x, p.z) + scenes::kPavementLiftM, 0.05f);
        }
    }
}

TEST_P(CityLevelTest, EachArmOfAJunctionGetsAZebraOffTheOtherRoad) {
    const auto crossings = scenes::PlanStreetCrossings(level);
    ASSERT_FALSE(crossings.empty());
    for (const auto& c : crossings) {
        // On its own road's centre line, its stripes clear of the road it crosses.
        EXPECT_NEAR(game::NearestRoadEdge(level, c.centre.x, c.centre.z).edgeDistance, -c.halfWidth, 0.05f);
        EXPECT_NEAR(engine::Length(c.along), 1.0f, 1e-4f);
        // The planned direction points away from the junction, so half the depth backwards from
        // the centre gives the edge next to the road being crossed. This works only because the
        // direction has length 1, as checked just above.
        const Vec3 nearEdge = c.centre - c.along * (scenes::kZebraDepthM * 0.5f);
        int roadsUnder = 0;  // roads whose asphalt holds the zebra's near edge
        for (const auto& road : level.roads)
            for (size_t i = 0; i + 1 < road.points.size(); ++i)
                if (OffSegment(nearEdge, road.points[i], road.points[i + 1]) < road.widthM * 0.5f - 0.1f) {
                    // One hit settles a road. Without the break a point near the join of two
                    // segments would count the same road twice.
                    ++roadsUnder;
                    break;
                }
        EXPECT_GE(roadsUnder, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(City, CityLevelTest, ::testing::Values(1, 3, 8, 15));

TEST(CityCrossingsTest, AFourWayJunctionHasFourZebrasFacingAway) {
    const game::LevelDefinition level = CityLevel(15);  // a grid of streets 100 m apart
    const Vec3 junction{0.0f, 0.0f, 0.0f};
    int near = 0;
    for (const auto& c : scenes::PlanStreetCrossings(level)) {
        // With streets 100 m apart, 15 m around the origin takes in this junction's own zebras and
        // leaves out those of its neighbours.
        if (Flat(c.centre, junction) > 15.0f) continue;
        ++near;
        // From the junction outwards, past the other road's half width and the gap.
        const Vec3 out = c.centre - junction;
        // The dot product with the unit direction is how far out the centre lies along its arm.
        // Being positive, it also shows that the zebra faces away from the junction.
        EXPECT_GT(out.x * c.along.x + out.z * c.along.z, 5.0f + scenes::kZebraGapM);
        EXPECT_LT(Flat(c.centre, junction), 5.0f + scenes::kZebraGapM + scenes::kZebraDepthM);
    }
    EXPECT_EQ(near, 4);
}

// --- Built into a level ---------------------------------------------------------------------------

struct Built {
    // The pointers do not own what they point to. The two below stay null when the level was built
    // without that part, which is what the headless test looks for.
    engine::GameObject* root = nullptr;
    engine::GameObject* streets = nullptr;
    engine::GameObject* pedestrians = nullptr;
};

// Decorating comes after the level because it hangs its objects under the level's root, and the
// lookups come last because they find the finished parts by name. Renaming either object in the
// scene code makes these pointers null.
Built BuildCity(engine::World& world, const game::LevelDefinition& level) {
    Built b;
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, {}, "CityLevel", 8);
    b.root = objects.root;
    scenes::DecorateLevel(world, *b.root, level);
    b.streets = b.root->Find("Streets");
    b.pedestrians = b.root->Find("Pedestrians");
    return b;
}

TEST(CityStreetsBuildTest, AHeadlessWorldBuildsNoStreetsAndNoPeople) {
    const game::LevelDefinition level = CityLevel(15);
    engine::World world;
    engine::PosesUnseen unseen;
    // The service has to be in place before anything is built, as its presence is what tells the
    // builders that nobody sees the result. It is passed by address, so it must live as long as
    // the world may use it.
    world.ProvideService(&unseen);
    const size_t before = world.Objects().size();
    const Built b = BuildCity(world, level);
    EXPECT_EQ(b.streets, nullptr);
    EXPECT_EQ(b.pedestrians, nullptr);
    EXPECT_EQ(world.FindComponent<scenes::PedestrianCrowd>(true), nullptr);
    // Calls the builders directly as well, so they must decline by themselves and not only be left
    // out by the code that decorates the level.
    EXPECT_EQ(scenes::BuildPedestrians(world, *b.root, level), nullptr);
    EXPECT_EQ(scenes::BuildCityStreets(world, *b.root, level, scenes::PlanDecor(level)), nullptr);
    EXPECT_GT(world.Objects().size(), before);  // the level itself is there
}

TEST(CityStreetsBuildTest, DrawnStreetsAreAFewFadingMeshesNothingCollidesWith) {
    const game::LevelDefinition level = CityLevel(15);
    engine::World world;
    const Built b = BuildCity(world, level);
    ASSERT_NE(b.streets, nullptr);
    const auto renderers = b.streets->GetComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_GE(renderers.size(), 5u);
    // Merged per 100 m square and per kind (six kinds), not per piece.
    const auto squares = static_cast<size_t>(std::ceil(level.ground.sizeM / 100.0f) + 1.0f);
    EXPECT_LE(renderers.size(), 6u * squares * squares);
    size_t triangles = 0;
    for (const engine::MeshRenderer* r : renderers) {
        ASSERT_TRUE(r->mesh && r->material);
        triangles += r->mesh->TriangleCount();
        ASSERT_EQ(r->mesh->Lods().size(), 1u) << r->Object().Name();  // it fades out far away
        // The single far level holds just one triangle, so a distant square costs next to nothing
        // to draw.
        EXPECT_EQ(r->mesh->Lods().front().mesh->TriangleCount(), 1u);
    }
    // Shows that the low renderer count comes from merging and not from an almost empty city.
    EXPECT_GT(triangles, 10000u);
    EXPECT_TRUE(b.streets->GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(b.streets->GetComponentsInChildren<engine::RigidBody>(true).empty());
    // Other modes get none of it.
    engine::World green;
    // A copy that differs in its mode alone, so the mode must be the reason that both builders
    // return null.
    game::LevelDefinition country = level;
    country.mode = game::LevelMode::Green;
    EXPECT_EQ(scenes::BuildCityStreets(green, green.CreateObject("Root"), country, scenes::PlanDecor(country)), nullptr);
    EXPECT_EQ(scenes::BuildPedestrians(green, green.CreateObject("Root"), country), nullptr);
}

TEST(CityStreetsBuildTest, PeopleWalkTheirStretchesWithTheWalkCycleAndNoBody) {
    const game::LevelDefinition level = CityLevel(15);
    engine::World world;
    const Built b = BuildCity(world, level);
    ASSERT_NE(b.pedestrians, nullptr);
    auto* crowd = b.pedestrians->GetComponent<scenes::PedestrianCrowd>();
    ASSERT_NE(crowd, nullptr);
    ASSERT_GE(crowd->Count(), 20u);
    EXPECT_LE(crowd->Count(), scenes::kMostPedestrians);
    EXPECT_TRUE(b.pedestrians->GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(b.pedestrians->GetComponentsInChildren<engine::RigidBody>(true).empty());
    std::vector<Vec3> start;
    for (size_t i = 0; i < crowd->Count(); ++i) {
        ASSERT_NE(crowd->Figure(i), nullptr);
        start.push_back(crowd->Figure(i)->Position());
        auto* animator = crowd->Figure(i)->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->GetBool("Walk"));
    }
    // The root is switched on before the first step so that the crowd below it runs.
    b.root->SetActive(true);
    std::vector<int> turns(crowd->Count(), 0);
    std::vector<float> farthest(crowd->Count(), 0.0f);  // from where it started
    std::vector<bool> heading(crowd->Count());
    for (size_t i = 0; i < crowd->Count(); ++i) heading[i] = crowd->Walk(i).forward;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        world.Step(1.0 / 60.0);
        // Looks four times a second. Two turns of one walker are a whole walk apart, 12 m or more,
        // so none can slip by between two looks.
        if (frame % 15 != 0) continue;
        for (size_t i = 0; i < crowd->Count(); ++i) {
            const PavementWalk& w = crowd->Walk(i);
            const Vec3 p = crowd->Figure(i)->Position();
            ASSERT_LT(OffSegment(p, w.a, w.b), 0.05f) << "walker " << i << " frame " << frame;
            if (w.forward != heading[i]) {
                ++turns[i];
                heading[i] = w.forward;
            }
            farthest[i] = std::max(farthest[i], Flat(p, start[i]));
        }
    }
    // In 40 s every walk (at most 34 m at 1.05 m/s or more) reaches an end and turns.
    for (size_t i = 0; i < crowd->Count(); ++i) {
        EXPECT_GE(turns[i], 1) << "walker " << i;
        EXPECT_GT(farthest[i], 5.0f) << "walker " << i;  // the figure itself went along, not only its walk
    }
}

TEST(CityStreetsBuildTest, PeopleFarFromTheCameraAreHiddenAndComeBackWhereTheirWalkHasGot) {
    const game::LevelDefinition level = CityLevel(15);
    engine::World world;
    const Built b = BuildCity(world, level);
    ASSERT_NE(b.pedestrians, nullptr);
    auto* crowd = b.pedestrians->GetComponent<scenes::PedestrianCrowd>();
    ASSERT_NE(crowd, nullptr);
    // The first and the last walker have to be different people, as the eye visits one after the
    // other.
    ASSERT_GE(crowd->Count(), 2u);
    b.root->SetActive(true);
    // The eye stands by the first walker; a small minimap camera elsewhere does not count.
    engine::GameObject& eye = world.CreateObject("Eye");
    eye.AddComponent<engine::Camera>();
    eye.SetLocalPosition(crowd->Walk(0).a + Vec3{0.0f, 2.0f, 0.0f});
    engine::GameObject& map = world.CreateObject("MapEye");
    map.AddComponent<engine::Camera>().viewport = {0.8f, 0.8f, 0.2f, 0.2f};
    map.SetLocalPosition({1e4f, 300.0f, 1e4f});
    const auto stepSeconds = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) world.Step(1.0 / 60.0);
    };
    const auto check = [&](const char* when) {
        const Vec3 at = eye.Position();
        for (size_t i = 0; i < crowd->Count(); ++i) {
            const PavementWalk& w = crowd->Walk(i);
            // Walkers within 5 m of the limit on either side are not judged, since they may be
            // crossing it just as the check runs.
            const bool near = Flat(w.Position(), at) < scenes::PedestrianCrowd::kShownWithinM - 5.0f;
            const bool far = Flat(w.Position(), at) > scenes::PedestrianCrowd::kShownWithinM + 5.0f;
            engine::GameObject* figure = crowd->Figure(i);
            ASSERT_NE(figure, nullptr);
            if (near) {
                EXPECT_TRUE(figure->ActiveSelf()) << when << " walker " << i;
            }
            if (far) {
                EXPECT_FALSE(figure->ActiveSelf()) << when << " walker " << i;
            }
            // Only shown figures are compared with their walk; a hidden one may lag behind until
            // it is shown again.
            if (figure->ActiveSelf()) {
                EXPECT_LT(Flat(figure->Position(), w.Position()), 0.05f) << when << " walker " << i;
            }
        }
    };
    stepSeconds(1.0f);
    check("by the first");
    int hidden = 0;
    for (size_t i = 0; i < crowd->Count(); ++i) hidden += crowd->Figure(i)->ActiveSelf() ? 0 : 1;
    EXPECT_GT(hidden, 0);  // the route is longer than the distance people are shown at
    // Ten kilometres off, everybody counts as far, so the check demands that all figures are
    // hidden.
    eye.SetLocalPosition({1e4f, 2.0f, 1e4f});
    stepSeconds(1.0f);
    check("far from all");
    // Figures hidden a moment ago must now stand where their walk is, not where they were when
    // they vanished.
    eye.SetLocalPosition(crowd->Walk(crowd->Count() - 1).b + Vec3{0.0f, 2.0f, 0.0f});
    stepSeconds(1.0f);
    check("by the last");
}

}  // namespace
