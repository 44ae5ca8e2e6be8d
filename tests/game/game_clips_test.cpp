/*
 * Checks the synthesized clips by measuring their samples instead of comparing them with stored
 * recordings. One build is made for the whole suite, and each fixture test reads it for loudness,
 * length, silent ends, loop joins, repeatability or pitch. Pitch is judged by counting sign
 * changes in a time window, and a loop's join by comparing its jump with the steps around it. The
 * join check is itself tried on plain sine waves, so that a pass on the real loops means
 * something.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "game/sound/game_clips.h"

namespace {

std::vector<float> SamplesOf(const engine::ClipPtr& clip) { return {clip->Samples().begin(), clip->Samples().end()}; }

// The jump from a loop's last sample round to its first, and the largest step between
// neighbouring samples within `window` samples on either side of that join.
struct LoopJoin {
    float jump;
    float nearbyStep;
};

// Needs at least `window` samples, since the last pass reads s[n - window]. The step across the
// join is left out of `nearby`; counting it would let a jump excuse itself.
LoopJoin JoinOf(const std::vector<float>& s, size_t window) {
    const size_t n = s.size();
    float nearby = 0.0f;
    for (size_t i = 1; i < window; ++i) {
        nearby = std::max(nearby, std::fabs(s[i] - s[i - 1]));
        nearby = std::max(nearby, std::fabs(s[n - i] - s[n - i - 1]));
    }
    return {std::fabs(s.front() - s.back()), nearby};
}

// A join is clean when it is no bigger than the signal's own steps around it.
bool JoinsCleanly(const std::vector<float>& samples) {
    // A nearby step of 0.03 allows a jump of up to 0.045. The floor of 1e-4 is for loops that are
    // almost flat at the join, where 1.5 times nearly nothing would reject a jump nobody hears.
    const LoopJoin join = JoinOf(samples, 48);
    return join.jump <= std::max(1.5f * join.nearbyStep, 1e-4f);
}

// Sign changes per second: follows the pitch of a simple tone, Hz × 2.
double CrossingsPerSecond(const std::vector<float>& s, double fromSeconds, double toSeconds) {
    // Only the end of the window is cut to the clip's length, so the start must lie inside the
    // clip. The division uses the cut length, so a shortened window still gives a rate per second:
    // a 440 Hz sine comes out near 880.
    const auto from = static_cast<size_t>(fromSeconds * game::kSynthRateHz);
    const auto to = std::min(s.size(), static_cast<size_t>(toSeconds * game::kSynthRateHz));
    int crossings = 0;
    // Zero counts as positive, so a wave that touches zero on its way through is counted once, not
    // twice.
    for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return crossings / (static_cast<double>(to - from) / game::kSynthRateHz);
}

class GameClipsTest : public ::testing::Test {
protected:
    // Built once and shared, so tests must leave the clips as they are.
    static void SetUpTestSuite() { clips_ = new game::GameClips(game::GameClips::Build()); }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static const game::GameClips& Clips() { return *clips_; }

private:
    static game::GameClips* clips_;
};

game::GameClips* GameClipsTest::clips_ = nullptr;

TEST_F(GameClipsTest, EveryClipIsAudibleMonoAtTheMixRateAndBelowFullScale) {
    const std::vector<game::GameClips::Named> all = Clips().All();
    ASSERT_EQ(all.size(), 16u);
    for (const auto& [name, clip, loops] : all) {
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->SampleRate(), game::kSynthRateHz) << name;
        EXPECT_LE(clip->Peak(), 1.0f) << name;
        EXPECT_GE(clip->Peak(), 0.4f) << name;
        double energy = 0.0;
        for (float s : clip->Samples()) energy += static_cast<double>(s) * s;
        // The peak alone would accept one loud click in a silent clip; the root mean square asks
        // for sound over the whole length. Dividing by frames is right because the clip is mono,
        // one sample per frame.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->FrameCount())), 0.02) << name << " is nearly silent";
    }
}

TEST_F(GameClipsTest, LengthsSuitWhatEachClipIsFor) {
    const std::map<std::string, std::pair<double, double>> seconds = {
        {"buttonClick", {0.02, 0.12}},  {"door", {0.5, 1.5}},        {"checkpointChime", {0.4, 1.5}},
        {"coins", {0.3, 1.2}},          {"successJingle", {1.0, 4.0}}, {"failureJingle", {1.0, 4.0}},
        {"reverseBeep", {0.6, 1.5}},    {"twoToneHorn", {0.4, 1.5}}, {"deepHorn", {0.6, 2.0}},
        {"shortToot", {0.1, 0.4}},      {"menuMusic", {6.0, 30.0}},  {"drivingMusic", {6.0, 30.0}},
        {"greenAmbience", {8.0, 30.0}}, {"snowAmbience", {8.0, 30.0}}, {"cityAmbience", {8.0, 30.0}},
        {"carEngine", {0.6, 1.5}},
    };
    for (const auto& [name, clip, loops] : Clips().All()) {
        // at() throws for a name missing from the table, so a new clip fails here until it is
        // given a range.
        const auto& [shortest, longest] = seconds.at(std::string(name));
        EXPECT_GE(clip->Seconds(), shortest) << name;
        EXPECT_LE(clip->Seconds(), longest) << name;
    }
}

// A one-shot starts from and falls back to silence, so an end away from zero would be heard as a
// click. Loops are skipped because their ends meet each other instead.
TEST_F(GameClipsTest, OneShotsStartAndEndInSilence) {
    for (const auto& [name, clip, loops] : Clips().All()) {
        if (loops) continue;
        const std::vector<float> s = SamplesOf(clip);
        EXPECT_LE(std::fabs(s.front()), 1e-3f) << name;
        EXPECT_LE(std::fabs(s.back()), 1e-3f) << name;
    }
}

TEST_F(GameClipsTest, LoopsJoinWithoutAJump) {
    int loopsSeen = 0;
    for (const auto& [name, clip, loops] : Clips().All()) {
        if (!loops) continue;
        ++loopsSeen;
        const LoopJoin join = JoinOf(SamplesOf(clip), 48);
        EXPECT_TRUE(JoinsCleanly(SamplesOf(clip))) << name << ": jump " << join.jump << ", steps nearby up to "
                                                   << join.nearbyStep;
    }
    // Without this count the test would pass having checked nothing if the loop flags were lost.
    EXPECT_EQ(loopsSeen, 7);
}

// Exact frame counts, because a loop even slightly off would drift further from the beat with
// every repeat. Sixteen beats last 10 s at 96 beats per minute and 8 s at 120.
TEST_F(GameClipsTest, LoopsLastWholeBarsOrBeats) {
    // 4 bars of 4 beats at 96 and 120 beats per minute; one beep per second.
    EXPECT_EQ(Clips().menuMusic->FrameCount(), static_cast<size_t>(16 * 60 * game::kSynthRateHz / 96));
    EXPECT_EQ(Clips().drivingMusic->FrameCount(), static_cast<size_t>(16 * 60 * game::kSynthRateHz / 120));
    EXPECT_EQ(Clips().reverseBeep->FrameCount(), static_cast<size_t>(game::kSynthRateHz));
}

TEST(LoopJoinCheckTest, PassesWholeCyclesAndCatchesACutOne) {
    auto sine = [](double cycles) {
        std::vector<float> s(static_cast<size_t>(cycles * 100.0));  // 100 samples per cycle
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * i / 100.0));
        return s;
    };
    // The last sample is one ordinary step, about 0.031, short of the first, well under the limit
    // of about 0.047.
    EXPECT_TRUE(JoinsCleanly(sine(10.0)));
    // The last of 1025 samples is near 0.5 and the first is 0, a jump some ten times the limit.
    EXPECT_FALSE(JoinsCleanly(sine(10.25)));  // ends at the crest, starts again at zero
    EXPECT_FALSE(JoinsCleanly(sine(10.6)));
}

// Any clock or unseeded randomness in the synthesis would show here. The clip library's tests also
// rely on this, as they compare separate builds byte for byte.
TEST_F(GameClipsTest, EveryRunMakesTheSameSamples) {
    const game::GameClips again = game::GameClips::Build();
    const std::vector<game::GameClips::Named> first = Clips().All();
    const std::vector<game::GameClips::Named> second = again.All();
    for (size_t i = 0; i < first.size(); ++i) {
        const auto a = first[i].clip->Samples();
        const auto b = second[i].clip->Samples();
        ASSERT_EQ(a.size(), b.size()) << first[i].name;
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size_bytes()), 0) << first[i].name;
    }
}

TEST_F(GameClipsTest, TheThreeHornsDifferInPitchAndLength) {
    const game::GameClips& c = Clips();
    const double deep = CrossingsPerSecond(SamplesOf(c.deepHorn), 0.1, 0.5);
    const double twoTone = CrossingsPerSecond(SamplesOf(c.twoToneHorn), 0.1, 0.5);
    // The toot is the shortest horn, so its window is narrower and sits within its sound. If deep
    // measured 300 crossings per second, twoTone would have to exceed 450 and toot 540.
    const double toot = CrossingsPerSecond(SamplesOf(c.shortToot), 0.06, 0.18);
    EXPECT_LT(deep * 1.5, twoTone);
    EXPECT_LT(twoTone * 1.2, toot);
    EXPECT_LT(c.shortToot->Seconds(), c.twoToneHorn->Seconds());
    EXPECT_LT(c.twoToneHorn->Seconds(), c.deepHorn->Seconds());
    EXPECT_EQ(c.HornForBus(1), c.twoToneHorn);
    EXPECT_EQ(c.HornForBus(2), c.deepHorn);
    EXPECT_EQ(c.HornForBus(3), c.shortToot);
    EXPECT_EQ(c.HornForBus(4), c.twoToneHorn);
}

TEST_F(GameClipsTest, CoinsClimbAndTheFailureJingleFalls) {
    const std::vector<float> coins = SamplesOf(Clips().coins);
    // The late window must cross more than twice as often as the opening, which for simple tones
    // means a climb of over an octave. These windows follow the timing of the notes and have to
    // move with them.
    EXPECT_GT(CrossingsPerSecond(coins, 0.23, 0.3), 2.0 * CrossingsPerSecond(coins, 0.0, 0.05));
    const std::vector<float> failure = SamplesOf(Clips().failureJingle);
    EXPECT_LT(CrossingsPerSecond(failure, 1.2, 1.6), CrossingsPerSecond(failure, 0.02, 0.25));
}

}  // namespace
