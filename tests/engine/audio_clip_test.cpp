/*
 * Checks that AudioClip::Make reports a clip's shape, cleans its samples and refuses shapes that
 * make no sense.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

// Six samples in two channels are 3 frames, and 3 frames at 30 Hz last 0.1 seconds. The peak is a
// magnitude, so -0.7 gives 0.7.
TEST(AudioClipTest, ReportsFramesDurationAndPeak) {
    const engine::ClipPtr stereo = engine::AudioClip::Make({0.1f, -0.7f, 0.3f, 0.2f, 0.0f, 0.5f}, 2, 30);
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->FrameCount(), 3u);
    EXPECT_DOUBLE_EQ(stereo->Seconds(), 0.1);
    EXPECT_FLOAT_EQ(stereo->Peak(), 0.7f);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 1), 0.2f);

    const engine::ClipPtr mono = engine::AudioClip::Make({0.25f, -0.5f}, 1, 48000);
    EXPECT_FLOAT_EQ(mono->Sample(1, 0), -0.5f);
    EXPECT_FLOAT_EQ(mono->Sample(1, 1), -0.5f);  // both sides hear a mono clip
}

// The peak stays at 0.5, so the infinities do not count towards it either.
TEST(AudioClipTest, NonFiniteSamplesBecomeSilence) {
    const engine::ClipPtr clip = engine::AudioClip::Make({0.5f, NAN, INFINITY, -INFINITY}, 1, 8000);
    EXPECT_FLOAT_EQ(clip->Peak(), 0.5f);
    for (size_t f = 1; f < 4; ++f) EXPECT_EQ(clip->Sample(f, 0), 0.0f) << f;
}

// Each case breaks one thing: no channels, three channels, an odd sample count for stereo, a zero
// rate, a negative rate.
TEST(AudioClipTest, RejectsShapesItCannotPlay) {
    struct Case {
        size_t samples;
        int channels;
        int rateHz;
    };
    for (const Case c : {Case{4, 0, 48000}, Case{4, 3, 48000}, Case{3, 2, 48000}, Case{4, 1, 0}, Case{4, 2, -1}}) {
        EXPECT_THROW(engine::AudioClip::Make(std::vector<float>(c.samples), c.channels, c.rateHz),
                     std::invalid_argument)
            << c.samples << " samples, " << c.channels << " channels, " << c.rateHz << " Hz";
    }
}

}  // namespace
