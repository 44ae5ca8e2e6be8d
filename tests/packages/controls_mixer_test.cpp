/*
 * Reduces several driver inputs to one and compares the result exactly. Each source goes through
 * Add, which keeps the highest throttle and brake, the steering of largest magnitude and a
 * handbrake set by any source. That state builds up in the mixer until Clear, and the static Mix
 * must give the same answer in one call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "packages/vehicle/controls_mixer.h"

namespace {

using vehicle::DriverInput;
using vehicle::DriverInputMixer;

TEST(DriverInputMixer, StrongestSourceWinsPerAxis) {
    struct Case {
        const char* name;
        std::vector<DriverInput> sources;
        DriverInput expected;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one source passes through", {{0.3f, 0.2f, -0.4f, true}}, {0.3f, 0.2f, -0.4f, true}},
        {"largest pedals", {{0.3f, 0.9f, 0, false}, {0.6f, 0.1f, 0, false}}, {0.6f, 0.9f, 0, false}},
        {"steering by magnitude, keeps its sign", {{0, 0, 0.5f, false}, {0, 0, -0.7f, false}}, {0, 0, -0.7f, false}},
        {"weaker steering does not pull back", {{0, 0, -0.7f, false}, {0, 0, 0.5f, false}}, {0, 0, -0.7f, false}},
        {"neutral source changes nothing", {{0, 0, 0.2f, false}, {}}, {0, 0, 0.2f, false}},
        {"tie keeps the first", {{0, 0, 1, false}, {0, 0, -1, false}}, {0, 0, 1, false}},
        {"handbrake from any", {{1, 0, 0, false}, {0, 0, 0, true}, {0, 0, 0, false}}, {1, 0, 0, true}},
        {"out of range clamped", {{2, -1, -3, false}}, {1, 0, -1, false}},
        {"NaN ignored", {{std::nanf(""), std::nanf(""), std::nanf(""), false}, {0.5f, 0, 0.1f, false}},
         {0.5f, 0, 0.1f, false}},
    };
    for (const auto& c : cases) {
        // A new mixer per case, since sources left from an earlier one would still compete. They
        // go in as listed, which the tie case depends on.
        DriverInputMixer mixer;
        for (const auto& s : c.sources) mixer.Add(s);
        EXPECT_EQ(mixer.Result(), c.expected) << c.name;
    }
}

TEST(DriverInputMixer, ClearStartsOverAndMixMatchesAdd) {
    DriverInputMixer mixer;
    mixer.Add({1, 1, 1, true});
    mixer.Clear();
    EXPECT_EQ(mixer.Result(), DriverInput{});
    mixer.Add({0.2f, 0, -0.3f, false});
    mixer.Add({0, 0.4f, 0.1f, false});
    EXPECT_EQ(mixer.Result(), DriverInputMixer::Mix({{0.2f, 0, -0.3f, false}, {0, 0.4f, 0.1f, false}}));
    // Each axis is decided alone: throttle and steering come from the first source, brake from the
    // second. The outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(mixer.Result(), (DriverInput{0.2f, 0.4f, -0.3f, false}));
}

}  // namespace
