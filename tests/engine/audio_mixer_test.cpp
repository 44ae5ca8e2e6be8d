/*
 * Checks the audio mixer sample by sample, rendering into memory instead of to a sound card. A
 * test plays short clips with known values, asks for an exact number of frames and compares the
 * result, which holds two interleaved floats a frame. Voices advance only as frames are mixed or
 * skipped, so each render call is also the clock, and its place between the commands decides what
 * is heard. The later tests leave the fixture: they check the soft clipper alone, compare skipping
 * time with mixing it, and mix on a second thread while voices start and stop.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/soft_clip.h"
#include "support/audio_clips.h"

using ::testing::Each;
using ::testing::FloatEq;
using ::testing::FloatNear;
using ::testing::Pointwise;
using test::Channel;
using test::ClipOf;
using test::ConstantClip;
using test::kMixRateHz;

namespace {

// Frames a volume change takes to reach its new level. Tests render this many before expecting the
// exact target.
constexpr size_t kGlide = engine::MixerVoice::kVolumeGlideFrames;

// A fresh mixer and device for each test. The device is built on the mixer, so it has to stay
// declared after it. Both helpers render, so calling them moves the voices on.
class MixerTest : public ::testing::Test {
protected:
    engine::AudioMixer mixer{kMixRateHz};
    engine::NullAudioDevice device{mixer};

    // Keeps only channel 0 of the interleaved output, so an index in the result is a frame number.
    std::vector<float> Left(size_t frames) { return Channel(device.Render(frames), 0); }
    // Renders frames until the voice reads as finished; returns how many it took (capped).
    size_t FramesUntilFinished(engine::VoiceId voice, size_t cap) {
        // Renders one frame at a time because the voice's state is read between renders; a larger
        // step would round the count up. A result equal to the cap means the voice may still be
        // playing.
        size_t frames = 0;
        while (mixer.IsPlaying(voice) && frames < cap) {
            device.Render(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(MixerTest, MonoOneShotAppearsOnBothChannelsScaledByItsVolume) {
    mixer.Play(ClipOf({0.1f, -0.2f, 0.4f}), {.volume = 0.5f});
    // One frame more than the clip has, so the last pair shows silence after its end. The first
    // sample gives 0.1 * 0.5 = 0.05 on both sides.
    const std::vector<float> out = device.Render(4);
    EXPECT_THAT(out, Pointwise(FloatEq(), std::vector<float>{0.05f, 0.05f, -0.1f, -0.1f, 0.2f, 0.2f, 0, 0}));
}

TEST_F(MixerTest, StereoOneShotPlaysLeftAndRightAsGiven) {
    mixer.Play(engine::AudioClip::Make({0.3f, -0.1f, 0.2f, 0.6f}, 2, kMixRateHz));
    EXPECT_THAT(device.Render(3), Pointwise(FloatEq(), std::vector<float>{0.3f, -0.1f, 0.2f, 0.6f, 0, 0}));
}

TEST_F(MixerTest, OverlappingOneShotsAdd) {
    const engine::ClipPtr clip = ConstantClip(0.25f, 20);
    mixer.Play(clip);
    std::vector<float> out = Left(10);
    mixer.Play(clip);  // starts with the next buffer, ten frames behind the first
    const std::vector<float> later = Left(30);
    out.insert(out.end(), later.begin(), later.end());
    for (size_t f = 0; f < out.size(); ++f) {
        // The first voice covers frames 0 to 19 and the second 10 to 29, so only frames 10 to 19
        // hold both: 0.25 + 0.25 = 0.5.
        const float expected = f < 10 ? 0.25f : f < 20 ? 0.5f : f < 30 ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(out[f], expected) << "frame " << f;
    }
}

TEST_F(MixerTest, MasterVolumeScalesEverything) {
    struct Case {
        float master;
        float expected;
    };
    // The last two cases are out of range: -3 acts as 0 and 7 acts as 1, leaving the clip at 0.4.
    for (const Case c : {Case{1.0f, 0.4f}, Case{0.5f, 0.2f}, Case{0.0f, 0.0f}, Case{-3.0f, 0.0f}, Case{7.0f, 0.4f}}) {
        // A new mixer for each case, so neither the master level nor a voice still playing carries
        // over from the one before.
        engine::AudioMixer m(kMixRateHz);
        engine::NullAudioDevice d(m);
        m.SetMasterVolume(c.master);
        // Has to come before Play: the check covers the very first frame of the clip, which would
        // otherwise still carry part of the old master level.
        d.Render(kGlide);  // the change glides in over these frames
        m.Play(ConstantClip(0.4f, 100));
        m.Play(ClipOf({0.0f, 0.0f}));  // a second voice: the master applies to the sum
        const std::vector<float> out = d.Render(50);
        EXPECT_THAT(out, Each(FloatEq(c.expected))) << "master " << c.master;
    }
}

TEST_F(MixerTest, MasterVolumeChangeGlidesWithoutAJump) {
    mixer.Play(ConstantClip(0.5f, 1000));
    Left(10);
    mixer.SetMasterVolume(0.0f);
    const std::vector<float> out = Left(kGlide + 10);
    // A straight glide from 0.5 to 0 over kGlide frames moves 0.5 / kGlide a frame; the 1e-6 is
    // for rounding. A sudden change would show as one step of up to 0.5.
    for (size_t f = 1; f < out.size(); ++f) EXPECT_LE(std::fabs(out[f] - out[f - 1]), 0.5f / kGlide + 1e-6f) << f;
    // The target is reached on the last frame of the glide, not on the one after it.
    EXPECT_FLOAT_EQ(out[kGlide - 1], 0.0f);
    EXPECT_THAT(std::vector<float>(out.begin() + kGlide, out.end()), Each(0.0f));
}

TEST_F(MixerTest, LoopWrapsToTheFirstFrame) {
    const engine::VoiceId voice = mixer.Play(ClipOf({0.1f, 0.2f, 0.3f}), {.loop = true});
    // Seven frames are two whole passes of the three samples and the first sample of a third.
    EXPECT_THAT(Left(7), Pointwise(FloatEq(), std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
    Left(3000);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, LoopSwitchedOffPlaysToTheEndThenFinishes) {
    const engine::VoiceId voice = mixer.Play(ClipOf({0.1f, 0.2f, 0.3f}), {.loop = true});
    Left(4);  // one pass and one frame into the next
    mixer.SetLoop(voice, false);
    // The four frames already rendered were 0.1, 0.2, 0.3 and 0.1, so the pass under way still
    // owes 0.2 and 0.3. Clearing the loop lets it finish rather than cutting it off.
    EXPECT_THAT(Left(4), Pointwise(FloatEq(), std::vector<float>{0.2f, 0.3f, 0.0f, 0.0f}));
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, OneShotReadsPlayingUntilItsLastFrameIsMixed) {
    const engine::VoiceId voice = mixer.Play(ConstantClip(0.3f, 100));
    EXPECT_TRUE(mixer.IsPlaying(voice));  // before any mixing, too
    // One frame short of the clip's 100, to pin the exact frame on which the voice turns to
    // finished.
    device.Render(99);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    device.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    EXPECT_THAT(device.Render(10), Each(0.0f));
}

TEST_F(MixerTest, ResamplingKeepsTheClipsDuration) {
    struct Case {
        int clipRateHz;
        float pitch;
        size_t expectedFrames;  // at 48 kHz
    };
    // The clip lasts a tenth of a second at its own rate, so at pitch 1 it fills 4800 output
    // frames whatever that rate is. Pitch divides the length: 2205 frames at 22050 Hz and pitch
    // 0.5 last 0.2 s, which is 9600 frames.
    for (const Case c : {Case{48000, 1.0f, 4800}, Case{22050, 1.0f, 4800}, Case{44100, 1.0f, 4800},
                         Case{96000, 1.0f, 4800}, Case{48000, 2.0f, 2400}, Case{22050, 0.5f, 9600}}) {
        const auto clipFrames = static_cast<size_t>(c.clipRateHz / 10);  // a tenth of a second
        const engine::VoiceId voice = mixer.Play(ConstantClip(0.5f, clipFrames, c.clipRateHz), {.pitch = c.pitch});
        // The cap lies well above the longest expected count, 9600, so a voice that never ends
        // fails the comparison instead of hanging the test.
        const size_t frames = FramesUntilFinished(voice, 20000);
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.expectedFrames), 1.0)
            << c.clipRateHz << " Hz at pitch " << c.pitch;
    }
}

TEST_F(MixerTest, ResamplingInterpolatesBetweenSamples) {
    // At half the mix rate each output frame moves half a sample, so every second output value
    // falls between two samples.
    mixer.Play(ClipOf({0.0f, 0.2f, 0.4f}, kMixRateHz / 2));
    // Halfway points are averages; after the last sample the clip glides into silence.
    EXPECT_THAT(Left(7), Pointwise(FloatNear(1e-6f), std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.2f, 0.0f}));
}

TEST_F(MixerTest, ResampledLoopInterpolatesAcrossItsJoin) {
    mixer.Play(ClipOf({0.2f, 0.4f}, kMixRateHz / 2), {.loop = true});
    // Between the last sample and the first comes their average, not a dip towards silence.
    EXPECT_THAT(Left(6), Pointwise(FloatNear(1e-6f), std::vector<float>{0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.3f}));
}

TEST_F(MixerTest, StopFadesOutQuicklyAndReadsStoppedAtOnce) {
    const engine::VoiceId voice = mixer.Play(ConstantClip(0.5f, 48000), {.loop = true});
    Left(100);
    mixer.Stop(voice);
    // The voice reads as stopped before any of the fade is rendered; the sound that follows
    // belongs to a voice that callers already see as gone.
    EXPECT_FALSE(mixer.IsPlaying(voice));
    const auto fadeFrames = static_cast<size_t>(engine::AudioMixer::kStopFadeSeconds * kMixRateHz);
    const std::vector<float> out = Left(fadeFrames + 10);
    // The fade has to start near the full 0.5, as a drop on the first frame would be heard as a
    // click.
    EXPECT_GT(out[0], 0.49f);
    for (size_t f = 1; f < out.size(); ++f) EXPECT_LE(out[f], out[f - 1]) << f;
    EXPECT_THAT(std::vector<float>(out.begin() + fadeFrames, out.end()), Each(0.0f));
}

TEST_F(MixerTest, VolumeChangeOfAPlayingVoiceGlidesToTheNewLevel) {
    const engine::VoiceId voice = mixer.Play(ConstantClip(0.5f, 10000));
    Left(10);
    mixer.SetVolume(voice, 0.5f);
    const std::vector<float> out = Left(kGlide + 10);
    // Still above the target of 0.5 * 0.5 = 0.25 on the first frame, so the change did not land at
    // once.
    EXPECT_GT(out[0], 0.25f);
    EXPECT_THAT(std::vector<float>(out.begin() + kGlide, out.end()), Each(FloatEq(0.25f)));
}

TEST_F(MixerTest, LoudPileStaysBelowFullScale) {
    // These twenty add up to zero in pairs. The eleven clips at 1.0 that follow bring the plain
    // sum to 11, far beyond full scale.
    for (int i = 0; i < 20; ++i) mixer.Play(ConstantClip(i % 2 ? 0.9f : -0.9f, 200));
    mixer.Play(ConstantClip(1.0f, 200));
    for (int i = 0; i < 10; ++i) mixer.Play(ConstantClip(1.0f, 200));
    const std::vector<float> out = device.Render(200);
    EXPECT_LT(test::PeakOf(out), 1.0f);
    EXPECT_GT(test::PeakOf(out), 0.95f);  // saturated, not muted
}

TEST(SoftClipTest, PassesQuietLevelsAndBendsLoudOnesBelowFullScale) {
    struct Case {
        float in;
        float low, high;  // the output lies in [low, high]
    };
    // Where low equals high the output must be exact: up to 0.8 in size the input passes
    // unchanged. The last case requires NaN to come out as silence.
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}, Case{-0.8f, -0.8f, -0.8f},
                         Case{0.9f, 0.88f, 0.9f}, Case{1.0f, 0.95f, 0.99f}, Case{50.0f, 0.999f, 0.99999f},
                         Case{-50.0f, -0.99999f, -0.999f}, Case{NAN, 0.0f, 0.0f}}) {
        const float out = engine::SoftClip(c.in);
        EXPECT_GE(out, c.low) << c.in;
        EXPECT_LE(out, c.high) << c.in;
    }
    // Rising all the way (strictly until it saturates just below full scale).
    for (float x = 0.0f; x < 4.0f; x += 0.01f) {
        if (x < 1.2f) {
            EXPECT_LT(engine::SoftClip(x), engine::SoftClip(x + 0.01f)) << x;
        } else {
            EXPECT_LE(engine::SoftClip(x), engine::SoftClip(x + 0.01f)) << x;
        }
    }
}

TEST_F(MixerTest, NewVoiceBeyondTheLimitReplacesTheOldestOneShotButNeverALoop) {
    // The loop is started first, so it is the oldest voice of all; replacing purely by age would
    // pick it.
    const engine::VoiceId music = mixer.Play(ConstantClip(0.0f, 100), {.loop = true});
    std::vector<engine::VoiceId> shots;
    // Counts from 1 because the loop already holds one of the kMaxVoices places. The shots are
    // long enough not to finish during the two rendered frames, so a shot that has gone was
    // replaced.
    for (size_t i = 1; i < engine::AudioMixer::kMaxVoices; ++i) shots.push_back(mixer.Play(ConstantClip(0.0f, 1000)));
    device.Render(1);
    EXPECT_EQ(mixer.PlayingCount(), engine::AudioMixer::kMaxVoices);
    const engine::VoiceId newest = mixer.Play(ConstantClip(0.0f, 1000));
    device.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(shots.front()));
    EXPECT_TRUE(mixer.IsPlaying(shots[1]));
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_TRUE(mixer.IsPlaying(newest));
}

TEST_F(MixerTest, EmptyOrMissingClipsMakeNoVoice) {
    // Id 0 stands for no voice, and asking about it is allowed: it reads as not playing.
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(ClipOf({})), 0u);
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(NullAudioDeviceTest, AdvanceCarriesFractionsOfAFrame) {
    engine::AudioMixer mixer(kMixRateHz);
    engine::NullAudioDevice device(mixer);
    // Each step is 48000 / 60 = 800 frames, so sixty make one second.
    for (int i = 0; i < 60; ++i) device.Advance(1.0 / 60.0);
    EXPECT_EQ(device.FramesRendered(), 48000u);
    for (int i = 0; i < 3; ++i) device.Advance(1.0 / 144000.0);  // a third of a frame each
    EXPECT_EQ(device.FramesRendered(), 48001u);
    // A negative or NaN time must neither change the count nor spoil the carried fraction.
    device.Advance(-1.0);
    device.Advance(NAN);
    EXPECT_EQ(device.FramesRendered(), 48001u);
}

// Skipping output time leaves every voice where mixing the same frames would: the next frames
// mixed, and which voices still play, are the same.
TEST(MixerSkipTest, SkippedTimeLeavesTheVoicesWhereMixingItWould) {
    // A slow sine rather than a constant, so a voice at the wrong position gives different
    // samples.
    std::vector<float> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::sin(0.01f * static_cast<float>(i)) * 0.5f;
    struct Case {
        const char* name;
        // Sets up a mixer, then changes it after the first stretch of time.
        void (*start)(engine::AudioMixer&, const std::vector<float>&, engine::VoiceId&);
        // Lambdas without captures convert to these plain function pointers, so a case gets the
        // mixer, samples and voice id through its arguments. That lets the same case run on two
        // mixers.
        void (*change)(engine::AudioMixer&, engine::VoiceId);
    };
    const Case cases[] = {
        {"resampled one-shot", [](engine::AudioMixer& m, const std::vector<float>& r, engine::VoiceId& v) {
             // Moves 44100 * 1.3 / 48000, about 1.19 samples a frame, so the 3000 samples last
             // about 2510 frames. All stretches and the final 128 frames come to 2414, so it still
             // sounds at the last comparison.
             v = m.Play(ClipOf(r, 44100), {.volume = 0.7f, .pitch = 1.3f});
         }, [](engine::AudioMixer&, engine::VoiceId) {}},
        {"loop with a volume glide", [](engine::AudioMixer& m, const std::vector<float>& r, engine::VoiceId& v) {
             v = m.Play(ClipOf(r, 22050), {.volume = 0.2f, .loop = true});
         }, [](engine::AudioMixer& m, engine::VoiceId v) { m.SetVolume(v, 0.9f); }},
        {"loop stopped: fades out", [](engine::AudioMixer& m, const std::vector<float>& r, engine::VoiceId& v) {
             v = m.Play(ClipOf(r), {.loop = true});
         }, [](engine::AudioMixer& m, engine::VoiceId v) { m.Stop(v); }},
        {"master volume glide", [](engine::AudioMixer& m, const std::vector<float>& r, engine::VoiceId& v) {
             v = m.Play(ClipOf(r), {.pitch = 0.6f, .loop = true});
         }, [](engine::AudioMixer& m, engine::VoiceId) { m.SetMasterVolume(0.3f); }},
    };
    // Uneven stretches, the change before a short one: glides and fades end part way through.
    const std::vector<size_t> stretches{37, 5, 20, 500, 1024, 700};
    // Index of the stretch the change comes before: after the 37 frames, ahead of the 5. When upTo
    // is 1 the loop ends sooner, and that round compares voices without the change.
    constexpr size_t kChangeBefore = 1;
    for (const Case& c : cases) {
        // After each stretch in turn, the two mixers sound the same from there on.
        for (size_t upTo = 1; upTo <= stretches.size(); ++upTo) {
            SCOPED_TRACE(std::string(c.name) + ", after stretch " + std::to_string(upTo));
            // Built anew for each upTo, because the comparison below mixes 128 more frames and so
            // moves the voices on.
            engine::AudioMixer mixed(kMixRateHz), skipped(kMixRateHz);
            engine::VoiceId a = 0, b = 0;
            c.start(mixed, ramp, a);
            c.start(skipped, ramp, b);
            // Room for the longest stretch, 1024 frames of two floats. A longer stretch needs a
            // larger buffer, or Mix would write past its end.
            std::vector<float> scratch(2 * 1024);
            for (size_t i = 0; i < upTo; ++i) {
                if (i == kChangeBefore) {
                    c.change(mixed, a);
                    c.change(skipped, b);
                }
                mixed.Mix(scratch.data(), stretches[i]);
                skipped.Skip(stretches[i]);
            }
            EXPECT_EQ(mixed.IsPlaying(a), skipped.IsPlaying(b));
            EXPECT_EQ(mixed.PlayingCount(), skipped.PlayingCount());
            std::vector<float> next(2 * 128), nextSkipped(2 * 128);
            mixed.Mix(next.data(), 128);
            skipped.Mix(nextSkipped.data(), 128);
            // Compared within a tolerance, so small rounding differences between one long skip and
            // many single frames are accepted.
            EXPECT_THAT(nextSkipped, Pointwise(FloatNear(1e-4f), next));
        }
    }
}

// The game plays and stops voices while another thread mixes, as SDL's audio thread does.
TEST(MixerThreadsTest, CommandsFromTheGameAndMixingOnAnotherThreadStayConsistent) {
    engine::AudioMixer mixer(kMixRateHz);
    std::atomic<bool> done{false};
    std::thread audioThread([&] {
        std::vector<float> buffer(2 * 256);
        while (!done.load()) mixer.Mix(buffer.data(), 256);
    });
    const engine::ClipPtr clip = ConstantClip(0.1f, 300);
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 20000; ++i) {
        voices.push_back(mixer.Play(clip, {.loop = i % 3 == 0}));
        // Stops a voice from halfway back in the list: at i = 100, voice 50. By then it may have
        // finished or been replaced, so stale ids are exercised too.
        if (i % 2 == 0) mixer.Stop(voices[static_cast<size_t>(i) / 2]);
        if (i % 5 == 0) mixer.SetVolume(voices.back(), 0.5f);
        // The answer is dropped on purpose, as it depends on timing; the call is there to read
        // voice state while the other thread mixes.
        mixer.IsPlaying(voices[static_cast<size_t>(i) / 3]);
    }
    mixer.StopAll();
    // The flag has to be set before the join, or the thread would mix forever. The checks wait
    // until after it, when no other thread touches the mixer.
    done = true;
    audioThread.join();
    EXPECT_EQ(mixer.PlayingCount(), 0u);

    std::vector<float> buffer(2 * 1024);
    mixer.Mix(buffer.data(), 1024);  // the fades of the last stops run out here
    // Overwrites the first buffer, which may still hold the end of a fade, so the check sees only
    // what comes after.
    mixer.Mix(buffer.data(), 1024);
    EXPECT_THAT(buffer, Each(0.0f));
    EXPECT_EQ(mixer.PlayingCount(), 0u);  // also takes back the finished voices
    // Has to follow the PlayingCount call, since finished voices are taken back there. The one
    // reference left is the local clip.
    EXPECT_EQ(clip.use_count(), 1);       // every voice handed its clip back
}

}  // namespace
