// The level's surroundings: the bed of the chosen mode, looping under the bus, following the
// sound setting and the pause, and starting only when its clip is ready.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/world.h"
#include "game/sound/ambience_sounds.h"
#include "game/sound/bus_sounds.h"
#include "game/sound/engine_sound.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/level_ambience.h"
#include "game/sound/sound_manager.h"
#include "support/audio_clips.h"

namespace {

using game::AmbienceMode;
using game::LevelAmbience;

constexpr double kFrame = 1.0 / 60.0;

// Works out the root mean square, which weighs the whole stretch where a peak would report a
// single sample. The squares are summed in double, so a long buffer does not lose the small ones
// to rounding, and an empty buffer gives 0 instead of dividing by zero.
float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// A world with a null output whose sound time passes with the frames, and a sound service.
class AmbienceWorld : public ::testing::Test {
protected:
    engine::Audio audio;
    std::unique_ptr<engine::World> world;
    game::SoundManager* manager = nullptr;

    // The output is opened first, then the clock and the audio service are put in the world, and
    // only then is the first component added, so the sound manager joins a world that already has
    // both.
    void SetUp() override {
        audio.OpenNullOutput();
        world = std::make_unique<engine::World>();
        world->CreateSystem<engine::NullAudioClock>(audio);
        world->ProvideService(&audio);
        manager = &world->CreateObject("SoundManager").AddComponent<game::SoundManager>();
    }
    void TearDown() override { world.reset(); }  // the sources go before the output

    // One step is a sixtieth of a second, so 60 steps are one second of game time and the 120 used
    // below are two.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    // The next `seconds` of output, left channel.
    std::vector<float> Listen(double seconds) {
        // The product is cut down to whole sample frames, so a fraction of a frame is dropped
        // rather than rounded up.
        return test::Channel(audio.NullOutput()->Render(static_cast<size_t>(seconds * test::kMixRateHz)), 0);
    }
};

// Three half-second clips of steady, distinct levels: what is heard names the clip playing.
struct TestBeds {
    engine::ClipPtr green = test::ConstantClip(0.5f, test::kMixRateHz / 2);
    engine::ClipPtr snow = test::ConstantClip(0.7f, test::kMixRateHz / 2);
    engine::ClipPtr city = test::ConstantClip(0.9f, test::kMixRateHz / 2);
    // Returns a reference into this struct, valid as long as the beds live. Any mode besides Green
    // and Snow falls through to the city clip.
    const engine::ClipPtr& Of(AmbienceMode mode) const {
        return mode == AmbienceMode::Green ? green : (mode == AmbienceMode::Snow ? snow : city);
    }
};

// Owns the test clips and a plain pointer to the component under test. The component belongs to
// the world, so the pointer is good from Make until TearDown resets the world.
class LevelAmbienceTest : public AmbienceWorld {
protected:
    TestBeds beds;
    LevelAmbience* ambience = nullptr;

    // Attaches first and replaces the three clips afterwards, before any step has run, so the
    // level's first frame already sees the test's constant clips. Passing nullopt attaches it with
    // no mode but still sets the clips.
    LevelAmbience& Make(std::optional<AmbienceMode> mode) {
        ambience = &LevelAmbience::Attach(*world, mode);
        ambience->greenClip = beds.green;
        ambience->snowClip = beds.snow;
        ambience->cityClip = beds.city;
        return *ambience;
    }
    // Dereferences both the component and its handle to the source, so Make must have been called
    // in the same test.
    engine::AudioSource& Bed() { return *ambience->bed.Get(); }
};

// One row for each mode. The name becomes the test's suffix, and the clip id is what the library
// test asks for; the other parameterised test reads only the mode.
struct ModeCase {
    AmbienceMode mode;
    const char* name;
    game::GameClipId clip;
};
const ModeCase kModes[] = {
    {AmbienceMode::Green, "Green", game::GameClipId::GreenAmbience},
    {AmbienceMode::Snow, "Snow", game::GameClipId::SnowAmbience},
    {AmbienceMode::City, "City", game::GameClipId::CityAmbience},
};

// Joins the fixture with a parameter, so each TEST_P below runs once for each row of kModes in a
// fresh world.
class LevelAmbienceModeTest : public LevelAmbienceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LevelAmbienceModeTest, TheModesBedLoopsAtItsLevelAfterFadingIn) {
    const AmbienceMode mode = GetParam().mode;
    Make(mode);
    Steps(1);
    ASSERT_EQ(ambience->Playing(), mode);
    EXPECT_EQ(Bed().Clip(), beds.Of(mode));
    EXPECT_TRUE(Bed().Loop());
    // After a single frame the volume must still be under a tenth of its final level, which a bed
    // started at full volume would fail.
    EXPECT_LT(Bed().Volume(), 0.1f * LevelAmbience::VolumeFor(mode)) << "starts faded out";
    // The cast drops any fraction of a frame, and the two extra frames make up for it, so the fade
    // is over before the exact comparison.
    Steps(static_cast<int>(LevelAmbience::kFadeInSeconds * 60.0f) + 2);
    EXPECT_FLOAT_EQ(Bed().Volume(), LevelAmbience::VolumeFor(mode));
    // Well past the half-second clip's end it still plays, at the clip's level times the bed's.
    Steps(60);
    EXPECT_TRUE(Bed().IsPlaying());
    // 0.6 s is longer than the half-second clip, so wherever the window begins it contains at
    // least one turn of the loop, and its first and last samples come from different rounds.
    const std::vector<float> heard = Listen(0.6);
    // The clip is constant, so its peak is the value of each of its samples and the product is the
    // level expected anywhere in the window: 0.5 times the volume for Green, for instance.
    const float expected = beds.Of(mode)->Peak() * LevelAmbience::VolumeFor(mode);
    EXPECT_NEAR(heard.front(), expected, 1e-3f);
    EXPECT_NEAR(heard.back(), expected, 1e-3f) << "the loop goes round without a gap";
}

// Leaves the clips that Attach itself chose, where Make would replace them. The test's own Get
// comes first so that the clip is ready when the bed looks for it, and comparing pointers shows
// that the bed shares the library's clip and does not play a copy.
TEST_P(LevelAmbienceModeTest, AttachTakesTheModesSynthesisedBedFromTheLibrary) {
    const ModeCase& c = GetParam();
    const std::shared_ptr<game::GameClipLibrary> library = game::GameClipLibrary::Shared();
    const engine::ClipPtr wanted = library->Get(c.clip);
    LevelAmbience::Attach(*world, c.mode);
    Steps(2);
    const engine::AudioSource* bed = world->FindObject("LevelAmbience")->GetComponent<engine::AudioSource>();
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->Clip(), wanted);
    EXPECT_TRUE(bed->IsPlaying());
    EXPECT_TRUE(bed->Loop());
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelAmbienceModeTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

// Switches the sound off and on through the manager. The bed must stop, stay stopped for two more
// seconds, and then come back within one frame at the bottom of its fade.
TEST_F(LevelAmbienceTest, SilentWhileTheSoundIsOffAndBackWhenItIsOn) {
    Make(AmbienceMode::Snow);
    Steps(120);
    ASSERT_TRUE(Bed().IsPlaying());
    manager->UpdateSoundStatus(0);
    Steps(2);
    EXPECT_FALSE(Bed().IsPlaying());
    EXPECT_EQ(ambience->Playing(), std::nullopt);
    // Compared with exact zero, so even a tail left over from stopping the source would fail.
    EXPECT_EQ(test::PeakOf(Listen(0.2)), 0.0f);
    Steps(120);  // a long while off
    EXPECT_FALSE(Bed().IsPlaying());

    manager->UpdateSoundStatus(1);
    Steps(1);
    EXPECT_EQ(ambience->Playing(), AmbienceMode::Snow);
    EXPECT_LT(Bed().Volume(), 0.1f * LevelAmbience::kSnowVolume) << "fades in again";
    Steps(120);
    EXPECT_NEAR(test::PeakOf(Listen(0.2)), beds.snow->Peak() * LevelAmbience::kSnowVolume, 1e-3f);
}

// A time scale of 0 is the pause. The world is still stepped meanwhile, and two frames are allowed
// for the source to stop and again for it to resume.
TEST_F(LevelAmbienceTest, StopsWhilePausedAndResumes) {
    Make(AmbienceMode::Green);
    Steps(10);
    ASSERT_TRUE(Bed().IsPlaying());
    world->SetTimeScale(0.0f);
    Steps(2);
    EXPECT_FALSE(Bed().IsPlaying());
    world->SetTimeScale(1.0f);
    Steps(2);
    EXPECT_TRUE(Bed().IsPlaying());
}

// Takes away the mode first and the clip second. In the second half Green and Snow still have
// clips, so the bed must not fall back on another mode's clip when its own is empty.
TEST_F(LevelAmbienceTest, WithoutAModeOrAClipNothingPlays) {
    Make(std::nullopt);
    Steps(10);
    EXPECT_FALSE(Bed().IsPlaying());
    EXPECT_EQ(Bed().Clip(), nullptr);
    ambience->mode = AmbienceMode::City;
    ambience->cityClip = {};
    Steps(10);
    EXPECT_FALSE(Bed().IsPlaying());
}

// The mode is changed in mid-play. One frame later the same source must hold the city clip, and
// after the fade the peak must be 0.9 times the city volume, which the green clip at 0.5 would not
// reach at that volume.
TEST_F(LevelAmbienceTest, AnotherModeSwapsTheBed) {
    Make(AmbienceMode::Green);
    Steps(120);
    ambience->mode = AmbienceMode::City;
    Steps(1);
    EXPECT_EQ(ambience->Playing(), AmbienceMode::City);
    EXPECT_EQ(Bed().Clip(), beds.city);
    Steps(120);
    EXPECT_NEAR(test::PeakOf(Listen(0.1)), beds.city->Peak() * LevelAmbience::kCityVolume, 1e-3f);
}

TEST_F(LevelAmbienceTest, StartsInTheFirstFrameItsClipIsReadyWithoutMakingIt) {
    // A library of the test's own, since another test may already have made this clip in the
    // shared one. On demand, nothing is synthesised until Get is called, which is what keeps the
    // bed waiting.
    const auto library = std::make_shared<game::GameClipLibrary>(game::GameClipLibrary::Synthesis::OnDemand);
    Make(AmbienceMode::Green);
    ambience->greenClip = {library, game::GameClipId::GreenAmbience};
    Steps(5);
    EXPECT_FALSE(Bed().IsPlaying());
    EXPECT_EQ(library->IfReady(game::GameClipId::GreenAmbience), nullptr) << "the bed never synthesises on the game's thread";
    // The test makes the clip itself, standing in for whoever prepares it in the game. A single
    // step afterwards must be enough for the bed to start with that very clip.
    const engine::ClipPtr clip = library->Get(game::GameClipId::GreenAmbience);
    Steps(1);
    EXPECT_TRUE(Bed().IsPlaying());
    EXPECT_EQ(Bed().Clip(), clip);
}

// Hiding the object must stop the source, and showing it must start a new fade: one frame after it
// is shown the bed plays again but below a tenth of its level.
TEST_F(LevelAmbienceTest, HiddenItIsSilentAndFadesInWhenShown) {
    Make(AmbienceMode::City);
    Steps(120);
    ambience->Object().SetActive(false);
    Steps(2);
    EXPECT_FALSE(Bed().IsPlaying());
    ambience->Object().SetActive(true);
    Steps(1);
    EXPECT_TRUE(Bed().IsPlaying());
    EXPECT_LT(Bed().Volume(), 0.1f * LevelAmbience::kCityVolume);
}

// Each mode's real bed, played as the level plays it, is far quieter than the bus's engine
// idling alone.
TEST_F(AmbienceWorld, EveryBedSitsUnderTheBusEngineAtIdle) {
    auto& source = world->CreateObject("Player").AddComponent<engine::AudioSource>();
    source.SetLoop(true);
    // Plays a clip through the one shared source and returns the loudness of two seconds of it.
    // The source is then stopped, stepped, and the fade listened away, because otherwise the end
    // of one clip would leak into the next measurement.
    auto loudness = [&](const engine::ClipPtr& clip, float volume) {
        source.SetClip(clip);
        source.SetVolume(volume);
        source.Play();
        Steps(1);
        const float rms = Rms(Listen(2.0));
        source.Stop();
        Steps(1);
        Listen(0.05);  // the stop's fade
        return rms;
    };
    // This local shares its name with the namespace, yet engine::ClipPtr below still resolves,
    // since lookup before a double colon ignores variables.
    const float engine = loudness(game::MakeEngineNote(), game::EngineSound::kIdleVolume);
    // Keeps the limits below meaningful: with the engine above 0.01, half of it is above 0.005, so
    // there is room over the 0.002 that a bed must reach.
    ASSERT_GT(engine, 0.01f);
    struct Bed {
        const char* name;
        engine::ClipPtr clip;
        AmbienceMode mode;
    };
    for (const Bed& bed : {Bed{"green", game::MakeGreenAmbience(), AmbienceMode::Green},
                           Bed{"snow", game::MakeSnowAmbience(), AmbienceMode::Snow},
                           Bed{"city", game::MakeCityAmbience(), AmbienceMode::City}}) {
        const float volume = LevelAmbience::VolumeFor(bed.mode);
        // Checks the volume setting by itself as well, so a bed may not pass merely because its
        // clip happens to be quiet.
        EXPECT_LT(volume, game::EngineSound::kIdleVolume) << bed.name;
        const float heard = loudness(bed.clip, volume);
        EXPECT_GT(heard, 0.002f) << bed.name << " is heard at all";
        EXPECT_LT(heard, 0.5f * engine) << bed.name;
    }
}

}  // namespace
