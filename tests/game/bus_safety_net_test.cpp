// The net under the level: what ends a level as the bus leaves the ground or lies tipped over,
// and what a bus in ordinary driving does without ending it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/bus_safety_net.h"

namespace {

using game::BusPose;
using game::BusSafetyNet;
using game::LevelFailReason;
using engine::Vec3;

// Feeds made-up bus poses to a BusSafetyNet at 60 steps a second and checks whether it names a
// fail reason, which one, and when. Most of it is a table: Cases() holds a pose function of time,
// the expected reason and the earliest time for each scenario, and one parameterised test runs
// every row on a net of its own. The later tests step the net by hand for what the table leaves
// out: Reset, a net with no ground size, and the fail texts. The ground size has to be set before
// stepping wherever an edge matters.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalf = 300.0f;

// The up axis of a bus rolled `degrees` about its length.
Vec3 Rolled(float degrees) {
    // The y of the result is the cosine of the lean: 1 upright, about 0.64 at 50 degrees, 0.42 at
    // 65, 0 on the side and −0.5 at 120.
    const float a = degrees * 3.14159265f / 180.0f;
    return {std::sin(a), std::cos(a), 0.0f};
}

BusPose Upright(Vec3 at, float ground = 0.0f) { return {at, {0.0f, 1.0f, 0.0f}, ground}; }

struct NetCase {
    const char* name;
    float seconds;                                  // of steps fed
    // Takes the time since the start, not the step, so a row can describe a path or switch pose at
    // a given second.
    std::function<BusPose(float t)> pose;           // the bus at time t
    std::optional<LevelFailReason> expected;        // what the net says by the end
    // Left at 0 in the rows that expect no fail, where the timing checks are skipped.
    float firesAfter = 0.0f;                        // seconds: not before (when expected)
};
// googletest finds this by argument lookup and prints the row's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

class BusSafetyNetTest : public ::testing::TestWithParam<NetCase> {};

TEST_P(BusSafetyNetTest, FailsForItsReasonOnlyWhenTheBusStaysOffOrTipped) {
    const NetCase& c = GetParam();
    BusSafetyNet net;
    net.SetGroundHalfSize(kHalf);
    std::optional<LevelFailReason> said;
    float at = 0.0f;
    // Rounded, not truncated: 10 s over a float 1/60 may land just under 600, and a plain cast
    // would then lose a step.
    const int steps = static_cast<int>(std::lround(c.seconds / kStep));
    // Stops at the first reason, so `at` keeps the time of the step that gave it.
    for (int i = 1; i <= steps && !said; ++i) {
        // Multiplied out from the step number, so no rounding error builds up over hundreds of
        // steps.
        at = static_cast<float>(i) * kStep;
        said = net.Step(c.pose(at), kStep);
    }
    EXPECT_EQ(said, c.expected) << "at " << at << " s";
    if (c.expected && said) {
        // The step that finds the bus off or tipped counts whole.
        EXPECT_GE(at + kStep + 1e-4f, c.firesAfter) << "too early";
        // With firesAfter at 1.45 s, the two bounds accept a fail from about 1.433 s to 1.483 s.
        EXPECT_LE(at, c.firesAfter + 2.0f * kStep) << "too late";
    }
}

// The rows bracket each limit from both sides. An edge overrun of 1.9 passes, while the east row
// starts its clock at 1.2 s, where x is 290 + 12 = 302. A dip of 1.4 passes, while the fall counts
// from 2 below ground: 0.45 − 4.9t² = −2 gives t = √(2.45 / 4.9), about 0.71 s.
const std::vector<NetCase>& Cases() {
    // Two rows pass only if separate spells don't add up: 65 degrees for 2.9 s twice, and about
    // 0.2 s outside in every second, some 2 s in all. The NaN row needs care in the net, since
    // every ordered comparison with NaN is false and a plain "x > limit" would miss it.
    static const std::vector<NetCase> cases = {
        // Ordinary driving: none of these ends a level.
        NetCase{"BumpyRoadRockingAndPitching", 20.0f,
                [](float t) {
                    return BusPose{{-200.0f + 10.0f * t, 0.45f + 0.3f * std::sin(t * 9.0f), 0.0f},
                                   engine::Normalized(Vec3{0.25f * std::sin(t * 7.0f), 1.0f, 0.3f * std::sin(t * 5.0f)}),
                                   0.1f * std::sin(t * 3.0f)};
                },
                std::nullopt},
        NetCase{"OnABridgeHighOverTheRiverBed", 10.0f, [](float) { return Upright({0.0f, 6.5f, 0.0f}, -4.0f); }, std::nullopt},
        NetCase{"DippingIntoARoughPatchOfGround", 10.0f, [](float) { return Upright({0.0f, -1.4f, 0.0f}, 0.0f); },
                std::nullopt},
        NetCase{"OnTwoWheelsForAlmostThreeSecondsThenBackDown", 10.0f,
                [](float t) { return BusPose{{0.0f, 0.5f, 0.0f}, Rolled(t < 2.9f || (t > 5.0f && t < 7.9f) ? 65.0f : 5.0f), 0.0f}; },
                std::nullopt},
        NetCase{"LeaningFiftyDegreesForLong", 10.0f, [](float) { return BusPose{{0.0f, 0.5f, 0.0f}, Rolled(50.0f), 0.0f}; },
                std::nullopt},
        NetCase{"RightAtTheEdgeWithinItsSlack", 10.0f, [](float) { return Upright({kHalf + 1.9f, 0.5f, -kHalf - 1.9f}); },
                std::nullopt},
        NetCase{"StrayingOutForAFewStepsAndBack", 10.0f,
                [](float t) { return Upright({std::fmod(t, 1.0f) < 0.2f ? kHalf + 5.0f : kHalf - 5.0f, 0.5f, 0.0f}); },
                std::nullopt},
        // The bus lost: each with its reason, after its time.
        NetCase{"OnItsSide", 10.0f, [](float) { return BusPose{{0.0f, 1.3f, 0.0f}, Rolled(90.0f), 0.0f}; },
                LevelFailReason::TippedOver, BusSafetyNet::kTippedSeconds},
        NetCase{"OnItsRoof", 10.0f, [](float) { return BusPose{{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f}; },
                LevelFailReason::TippedOver, BusSafetyNet::kTippedSeconds},
        NetCase{"RollingOverAfterASecondUpright", 10.0f,
                [](float t) { return BusPose{{0.0f, 1.0f, 0.0f}, Rolled(t < 1.0f ? 0.0f : 120.0f), 0.0f}; },
                LevelFailReason::TippedOver, 1.0f + BusSafetyNet::kTippedSeconds},
        NetCase{"PastTheEastEdge", 10.0f, [](float t) { return Upright({kHalf - 10.0f + 10.0f * t, 0.5f, 0.0f}); },
                LevelFailReason::LeftRoad, 1.2f + BusSafetyNet::kLeaveSeconds},
        NetCase{"PastTheSouthEdge", 10.0f, [](float t) { return Upright({12.0f, 0.5f, -kHalf + 10.0f - 10.0f * t}); },
                LevelFailReason::LeftRoad, 1.2f + BusSafetyNet::kLeaveSeconds},
        NetCase{"FallingThroughTheGround", 10.0f,
                [](float t) { return Upright({0.0f, 0.45f - 4.9f * t * t, 0.0f}, 0.0f); },
                LevelFailReason::LeftRoad, std::sqrt(2.45f / 4.9f) + BusSafetyNet::kLeaveSeconds},
        NetCase{"NotANumberAnyMore", 1.0f,
                [](float) { return Upright({std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.0f}); },
                LevelFailReason::LeftRoad, BusSafetyNet::kLeaveSeconds}};
    return cases;
}

// Becomes part of the test's name, so row names must be unique and hold only letters, digits or
// underscores.
std::string CaseName(const ::testing::TestParamInfo<NetCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Poses, BusSafetyNetTest, ::testing::ValuesIn(Cases()), CaseName);

// Off the ground beats tipped: a bus rolling off the edge says it left the road.
TEST(BusSafetyNet, ABusThatLeftAndTippedLeftTheRoadAndResetStartsBothClocksOver) {
    BusSafetyNet net;
    net.SetGroundHalfSize(kHalf);
    // Lost in every way at once: 20 past the edge, 3 below a ground at height 8, and upside down.
    const BusPose lost{{kHalf + 20.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 8.0f};
    std::optional<LevelFailReason> said;
    for (int i = 0; i < 12 && !said; ++i) said = net.Step(lost, kStep);
    EXPECT_FALSE(said) << "a fifth of a second is no fail";
    net.Reset();
    // Twelve steps before the Reset and fourteen after make 26, well past the fifteenth step (0.25
    // s) that fails below, so this holds only if Reset clears the time already counted.
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(net.Step(lost, kStep));
    said = net.Step(lost, kStep);
    EXPECT_EQ(said, LevelFailReason::LeftRoad);
}

// Without a ground size (a level built without one) only the ground's height and tipping count.
TEST(BusSafetyNet, WithoutAGroundSizeFarAwayIsNoFail) {
    BusSafetyNet net;
    // Ten seconds at 5000 out. ASSERT ends the test at the first fail instead of reporting up to
    // 600 of them.
    for (int i = 0; i < 600; ++i) ASSERT_FALSE(net.Step(Upright({5000.0f, 0.5f, -5000.0f}), kStep));
}

TEST(LevelFailText, EachReasonHasItsOwnLine) {
    // Listed by hand: a new reason is compared with the others only once it is added here.
    const LevelFailReason reasons[] = {LevelFailReason::Water, LevelFailReason::PassengerHit, LevelFailReason::LeftRoad,
                                       LevelFailReason::TippedOver};
    EXPECT_EQ(game::LevelFailText(LevelFailReason::Water), "The bus drove into the water");
    EXPECT_EQ(game::LevelFailText(LevelFailReason::PassengerHit), "The bus hit a passenger");
    EXPECT_EQ(game::LevelFailText(LevelFailReason::LeftRoad), "The bus left the road");
    EXPECT_EQ(game::LevelFailText(LevelFailReason::TippedOver), "The bus tipped over");
    for (const auto a : reasons)
        for (const auto b : reasons)
            if (a != b) {
                EXPECT_NE(game::LevelFailText(a), game::LevelFailText(b));
            }
}

}  // namespace
