/*
 * Checks how audio sources start, stop and mix, by rendering exact numbers of frames from a null
 * output and comparing sample values. The fixture holds one audio service and a world that offers
 * it to its sources. A test shows a source or calls Play, pulls frames through Left and tells from
 * the levels which voices sounded. Rendering is what moves the mixer on, so Left both measures and
 * advances, and a stop or volume change is exact only after its fade or glide has been rendered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/world.h"
#include "support/audio_clips.h"

using ::testing::Each;
using ::testing::FloatEq;
using test::Channel;
using test::ConstantClip;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// 240 frames are 5 ms. A stopped voice still sounds for that long, so tests render this many
// before they expect silence.
constexpr size_t kFadeFrames = 240;  // AudioMixer::kStopFadeSeconds at 48 kHz

class AudioSourceTest : public ::testing::Test {
protected:
    engine::Audio audio{test::kMixRateHz};
    engine::NullAudioDevice& output = audio.OpenNullOutput();
    engine::World world;  // after the audio service, so it goes first

    // A source reaches the mixer through the world's services; in a world without this one, Play
    // does nothing.
    AudioSourceTest() { world.ProvideService(&audio); }

    // A source on an object shown only after the source is set up, as a scene builder does.
    engine::AudioSource& MakeSource(engine::ClipPtr clip, bool playOnAwake, bool loop = false) {
        // A component added to a shown object is enabled at once, before it has a clip. Starting
        // hidden makes SetActive(true) the moment at which play-on-awake finds everything set.
        engine::GameObject& object = world.CreateObject("speaker", nullptr, /*active=*/false);
        auto& source = object.AddComponent<engine::AudioSource>();
        source.SetClip(std::move(clip));
        source.SetPlayOnAwake(playOnAwake);
        source.SetLoop(loop);
        object.SetActive(true);
        return source;
    }
    std::vector<float> Left(size_t frames) { return Channel(output.Render(frames), 0); }
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenShownAndNotOtherwise) {
    engine::AudioSource& quiet = MakeSource(ConstantClip(0.2f, 1000), /*playOnAwake=*/false);
    EXPECT_FALSE(quiet.IsPlaying());
    EXPECT_THAT(Left(10), Each(0.0f));

    engine::AudioSource& music = MakeSource(ConstantClip(0.3f, 1000), /*playOnAwake=*/true, /*loop=*/true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_THAT(Left(10), Each(FloatEq(0.3f)));
}

TEST_F(AudioSourceTest, HidingStopsItsVoiceAndShowingPlaysFromTheStartAgain) {
    engine::AudioSource& source = MakeSource(test::ClipOf(std::vector<float>(2000, 0.25f)), true, true);
    Left(500);
    source.Object().SetActive(false);
    // The source reads as stopped at once, although its voice is still fading in the mixer.
    EXPECT_FALSE(source.IsPlaying());
    Left(kFadeFrames);
    EXPECT_THAT(Left(100), Each(0.0f));

    source.Object().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_THAT(Left(10), Each(FloatEq(0.25f)));
}

TEST_F(AudioSourceTest, HiddenParentOrDisabledOrDestroyedSourceStops) {
    enum class Way { HideParent, Disable, Destroy };
    for (const Way way : {Way::HideParent, Way::Disable, Way::Destroy}) {
        engine::GameObject& parent = world.CreateObject("bus");
        engine::GameObject& child = world.CreateObject("engine", &parent, false);
        auto& source = child.AddComponent<engine::AudioSource>();
        // One second of sound, while only 290 frames are rendered below, so silence can come only
        // from the stop and not from the clip running out.
        source.SetClip(ConstantClip(0.4f, 48000));
        source.SetPlayOnAwake(true);
        child.SetActive(true);
        ASSERT_TRUE(source.IsPlaying());
        switch (way) {
            case Way::HideParent: parent.SetActive(false); break;
            case Way::Disable: source.SetEnabled(false); break;
            case Way::Destroy: child.Destroy(); break;
        }
        world.Step(kFrame);  // a destroyed component goes at the frame's safe point
        Left(kFadeFrames);
        EXPECT_EQ(audio.Mixer().PlayingCount(), 0u) << static_cast<int>(way);
        EXPECT_THAT(Left(50), Each(0.0f)) << static_cast<int>(way);
        // Clears this round's objects so that the next way starts without the old parent or child.
        parent.Destroy();
        world.Step(kFrame);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutliveTheirHiddenSource) {
    engine::AudioSource& coin = MakeSource(nullptr, false);
    coin.SetVolume(0.5f);
    coin.PlayOneShot(ConstantClip(0.4f, 1000));
    coin.PlayOneShot(ConstantClip(0.4f, 1000), 0.5f);
    EXPECT_FALSE(coin.IsPlaying());  // one-shots are not the source's own clip
    // Source volume, clip level and the call's own volume multiply: 0.5 × 0.4 = 0.2 for the first,
    // 0.5 × 0.4 × 0.5 = 0.1 for the second.
    EXPECT_THAT(Left(10), Each(FloatEq(0.2f + 0.1f)));
    coin.Object().SetActive(false);
    EXPECT_THAT(Left(10), Each(FloatEq(0.3f)));
    EXPECT_EQ(audio.Mixer().PlayingCount(), 2u);
}

TEST_F(AudioSourceTest, NonLoopingClipReadsNotPlayingOnceItEnded) {
    engine::AudioSource& door = MakeSource(ConstantClip(0.1f, 300), true);
    Left(299);
    EXPECT_TRUE(door.IsPlaying());
    // The 300th frame is the clip's last, and the state changes with it, without a further render.
    Left(1);
    EXPECT_FALSE(door.IsPlaying());
    door.Play();
    EXPECT_TRUE(door.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipWithoutDoublingIt) {
    engine::AudioSource& horn = MakeSource(test::ClipOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), false);
    horn.Play();
    Left(3);
    horn.Play();
    // The first play fades out from its fourth sample while the new one starts from the first.
    EXPECT_NEAR(Left(1)[0], 0.4f + 0.1f, 1e-6f);
    // The voice fading out still has its fifth sample to go but is no longer counted.
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);
    Left(10);
    horn.Play();
    horn.Play();
    EXPECT_NEAR(Left(1)[0], 0.1f, 1e-6f);  // a play that never sounded adds nothing
}

TEST_F(AudioSourceTest, VolumeChangeAppliesToThePlayingClip) {
    engine::AudioSource& engineSound = MakeSource(ConstantClip(0.8f, 48000), true, true);
    Left(10);
    engineSound.SetVolume(0.25f);
    // Volume moves to its new value over these frames; after them the level is 0.8 × 0.25 = 0.2.
    Left(engine::MixerVoice::kVolumeGlideFrames);
    EXPECT_THAT(Left(10), Each(FloatEq(0.2f)));
}

TEST_F(AudioSourceTest, HiddenSourceOrOneWithoutAudioServiceStaysSilent) {
    engine::GameObject& hidden = world.CreateObject("hidden", nullptr, false);
    auto& source = hidden.AddComponent<engine::AudioSource>();
    source.SetClip(ConstantClip(0.5f, 100));
    source.Play();
    source.PlayOneShot(ConstantClip(0.5f, 100));
    EXPECT_FALSE(source.IsPlaying());

    engine::World bare;  // no Audio service
    auto& lonely = bare.CreateObject("lonely").AddComponent<engine::AudioSource>();
    lonely.SetClip(ConstantClip(0.5f, 100));
    lonely.Play();
    EXPECT_FALSE(lonely.IsPlaying());
    EXPECT_THAT(Left(10), Each(0.0f));
}

TEST_F(AudioSourceTest, SoundMovesOnWithRealTimeWhileTheGameIsPaused) {
    world.CreateSystem<engine::NullAudioClock>(audio);
    engine::AudioSource& jingle = MakeSource(ConstantClip(0.3f, 1200), true);  // 25 ms
    world.SetTimeScale(0.0f);
    // A step of 1/60 s renders 48000 / 60 = 800 frames even at time scale 0. The second step
    // brings the total to 1600, past the clip's 1200.
    world.Step(kFrame);
    EXPECT_EQ(output.FramesRendered(), 800u);
    EXPECT_TRUE(jingle.IsPlaying());
    world.Step(kFrame);
    EXPECT_FALSE(jingle.IsPlaying());
}

TEST(AudioServiceTest, VolumeIsTheMixersMasterVolume) {
    engine::Audio audio(test::kMixRateHz);
    engine::NullAudioDevice& output = audio.OpenNullOutput();
    audio.SetVolume(0.5f);
    // Lets the master volume finish its glide, so the one-shot is heard at 0.6 × 0.5 × 0.5 = 0.15
    // from its first frame.
    output.Render(engine::MixerVoice::kVolumeGlideFrames);
    EXPECT_FLOAT_EQ(audio.Mixer().MasterVolume(), 0.5f);
    audio.PlayOneShot(ConstantClip(0.6f, 100), 0.5f);
    EXPECT_THAT(output.Render(10), Each(FloatEq(0.15f)));
}

}  // namespace
