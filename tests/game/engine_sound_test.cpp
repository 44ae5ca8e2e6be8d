/*
 * Tests the bus's sounds at three levels: the generated clips by measuring their samples, the
 * pitch and volume curves as plain functions, and the looping note and brake hiss on a bus that
 * drives in a physics world. For the last, the fixture equips an inactive bus, sets it on the
 * ground and activates it. Tests then set pedals with Hold, advance time with Steps, and read the
 * loop source or the hiss count. Pedals act as frames run, so a Steps call belongs between Hold
 * and the check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/sound/bus_sounds.h"
#include "game/sound/engine_sound.h"
#include "game/sound/synth_buffer.h"
#include "game/sound/sound_manager.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_presets.h"

namespace {

// Bus 1 on flat ground with its engine sound, a sound service and a null audio output. The
// output outlives the world, whose sources stop their voices as they go.
class EngineSoundTest : public ::testing::Test {
protected:
    engine::Audio audio;
    engine::World world;
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    // Created inactive, so that controller, driver and sound are in place before the bus wakes.
    engine::GameObject& bus = world.CreateObject("Bus", nullptr, false);
    vehicle::CarController* car = nullptr;
    vehicle::ScriptedDriver* script = nullptr;
    game::EngineSound* sound = nullptr;
    game::SoundManager* manager = nullptr;

    void SetUp() override {
        // A null output lets voices start and stop without a sound device.
        audio.OpenNullOutput();
        world.ProvideService(&audio);
        manager = &world.CreateObject("SoundManager").AddComponent<game::SoundManager>();
        auto& ground = world.CreateObject("Ground", nullptr, false);
        // The box is 1 unit high and its centre lies at -0.5, which puts its top at y = 0.
        ground.SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});
        ground.SetActive(true);
        std::string error;
        const auto tuning = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(0, error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests need no check
        // of car or sound.
        ASSERT_TRUE(tuning) << error;
        car = &vehicle::CarController::Equip(bus, *tuning);
        script = &bus.AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(script);
        sound = &game::EngineSound::Attach(bus);
        bus.SetLocalPosition({0, 0.45f, 0});
        bus.SetActive(true);
        // Two frames let the sound start. The hiss from showing the bus falls in them, so tests
        // begin with a count of 1.
        Steps(2);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
    }
    // The input stays in force until the next Hold, however many frames are stepped.
    void Hold(float throttle, float brake) {
        vehicle::DriverInput input;
        input.throttle = throttle;
        input.brake = brake;
        script->Hold(input);
    }
    engine::AudioSource& Loop() { return *sound->engineLoop.Get(); }
};

// Root mean square of a clip's samples from `from` to `to` seconds.
float Rms(const engine::ClipPtr& clip, double from, double to) {
    const auto samples = clip->Samples();
    // Seconds become sample positions by the synth's rate, which fits clips with one sample per
    // frame. The end is cut to the clip's length, and a window with no samples gives 0 instead of
    // dividing by zero.
    const auto a = static_cast<size_t>(from * game::kSynthRateHz);
    const auto b = std::min(samples.size(), static_cast<size_t>(to * game::kSynthRateHz));
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

TEST(EngineSoundClips, TheNoteLoopsSmoothlyAndTheHissDiesAway) {
    const engine::ClipPtr note = game::MakeEngineNote();
    // Exactly one second of frames.
    ASSERT_EQ(note->FrameCount(), static_cast<size_t>(game::kSynthRateHz));
    const auto s = note->Samples();
    float nearby = 0.0f;
    // Finds the largest step between neighbouring samples among the 47 steps on either side of the
    // join. The jump from the last sample back to the first may be at most 1.5 times that, so the
    // join looks like ordinary movement of the wave.
    for (size_t i = 1; i < 48; ++i) nearby = std::max({nearby, std::fabs(s[i] - s[i - 1]), std::fabs(s[s.size() - i] - s[s.size() - i - 1])});
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * nearby) << "the loop joins without a click";
    // Steady all through: no dip at the join.
    EXPECT_NEAR(Rms(note, 0.0, 0.05), Rms(note, 0.45, 0.5), 0.2f * Rms(note, 0.45, 0.5));

    const engine::ClipPtr hiss = game::MakeBrakeHiss();
    EXPECT_NEAR(hiss->Seconds(), 0.8, 0.05);
    // Compares equal windows of 0.1 seconds: the start must be over four times as loud as 0.6 to
    // 0.7 seconds in, where the hiss must still be audible.
    EXPECT_GT(Rms(hiss, 0.0, 0.1), 4.0f * Rms(hiss, 0.6, 0.7));
    EXPECT_GT(Rms(hiss, 0.6, 0.7), 0.0f);
}

TEST(EngineSoundCurves, PitchFollowsTheRpmAndVolumeTheThrottle) {
    using game::EngineSound;
    // With idle at 600 and redline at 2300, 1450 lies halfway, 850 of 1700. Above redline the
    // pitch stays at its top, at 0 rpm it stops at the minimum, and a rpm that is not a number
    // gives the plain pitch of 1.
    const struct {
        float rpm;
        float pitch;
    } pitches[] = {{600, 1.0f}, {1450, 1.7f}, {2300, EngineSound::kRedlinePitch}, {5000, EngineSound::kRedlinePitch},
                   {0, EngineSound::kMinPitch}, {std::nanf(""), 1.0f}};
    for (const auto& c : pitches) EXPECT_NEAR(EngineSound::PitchForRpm(c.rpm, 600, 2300), c.pitch, 1e-4f) << c.rpm;
    EXPECT_FLOAT_EQ(EngineSound::PitchForRpm(1000, 600, 600), 1.0f);  // a broken tuning plays the plain note
    EXPECT_FLOAT_EQ(EngineSound::VolumeForThrottle(0.0f), EngineSound::kIdleVolume);
    EXPECT_FLOAT_EQ(EngineSound::VolumeForThrottle(1.0f), EngineSound::kFullThrottleVolume);
    // Throttle beyond 1 is held at 1, so a stray input cannot make the note louder than full.
    EXPECT_FLOAT_EQ(EngineSound::VolumeForThrottle(7.0f), EngineSound::kFullThrottleVolume);
    EXPECT_LT(EngineSound::VolumeForThrottle(0.3f), EngineSound::VolumeForThrottle(0.6f));
}

TEST_F(EngineSoundTest, TheNoteRisesAndGrowsLouderAsTheBusPullsAway) {
    ASSERT_TRUE(Loop().IsPlaying());
    const float idlePitch = Loop().Pitch(), idleVolume = Loop().Volume();
    // Measured against the curve at the car's present rpm, not a fixed number, as the engine need
    // not sit exactly at idle.
    EXPECT_NEAR(idlePitch, game::EngineSound::PitchForRpm(car->Rpm(), car->tuning.idleRpm, car->tuning.redlineRpm), 1e-4f);
    Hold(1.0f, 0.0f);
    // Runs until the engine is 600 rpm above idle, but for 600 frames at most, which is ten
    // seconds; the assertion below then reports a bus that will not pull.
    for (int i = 0; i < 600 && car->Rpm() < car->tuning.idleRpm + 600.0f; ++i) Steps(1);
    ASSERT_GT(car->Rpm(), car->tuning.idleRpm + 600.0f);
    EXPECT_GT(Loop().Pitch(), idlePitch + 0.5f);
    EXPECT_GT(Loop().Volume(), idleVolume + 0.3f);
    Hold(0.0f, 0.0f);
    Steps(2);
    EXPECT_NEAR(Loop().Volume(), game::EngineSound::kIdleVolume, 1e-4f);  // off the throttle, the load goes
    EXPECT_TRUE(Loop().IsPlaying());
}

TEST_F(EngineSoundTest, SoundOffPauseEngineOffAndHidingSilenceTheNote) {
    // Status 0 turns sound off and 1 turns it on. The sound notices on the next frame, hence the
    // step before each check.
    manager->UpdateSoundStatus(0);
    Steps(1);
    EXPECT_FALSE(Loop().IsPlaying());
    manager->UpdateSoundStatus(1);
    Steps(1);
    EXPECT_TRUE(Loop().IsPlaying());

    // At time scale 0 the world is still stepped, which is how the sound can notice the pause and
    // stop the loop.
    world.SetTimeScale(0.0f);
    Steps(1);
    EXPECT_FALSE(Loop().IsPlaying());
    world.SetTimeScale(1.0f);
    Steps(1);
    EXPECT_TRUE(Loop().IsPlaying());

    car->SetEngineRunning(false);
    Steps(1);
    EXPECT_FALSE(Loop().IsPlaying());
    car->SetEngineRunning(true);
    Steps(1);
    EXPECT_TRUE(Loop().IsPlaying());

    bus.SetActive(false);
    // Checked before a step: a hidden bus must fall silent at once, and then stay so as frames go
    // by.
    EXPECT_FALSE(Loop().IsPlaying());
    Steps(3);
    EXPECT_FALSE(Loop().IsPlaying());
}

TEST_F(EngineSoundTest, TheBrakesHissWhenShownPlacedAndLetGoAfterAStop) {
    EXPECT_EQ(sound->HissCount(), 1);  // shown: the brakes settle
    // Ten frames are about 0.17 seconds of braking and bring no hiss on release, while the 40
    // below, about 0.67 seconds, do. The least standing time lies between the two.
    Hold(0.0f, 1.0f);
    Steps(10);  // too short a stand to count
    Hold(0.0f, 0.0f);
    Steps(2);
    EXPECT_EQ(sound->HissCount(), 1);

    Hold(0.0f, 1.0f);
    Steps(40);
    EXPECT_EQ(sound->HissCount(), 1);  // not while held
    // Letting go of the brake is what sets off the hiss, two frames at most after the pedals
    // change.
    Hold(0.5f, 0.0f);
    Steps(2);
    EXPECT_EQ(sound->HissCount(), 2);
    Steps(30);
    EXPECT_EQ(sound->HissCount(), 2);  // once per release

    // Being placed somewhere counts like being shown and gives one hiss without any braking.
    car->PlaceAt({50, 0.45f, 20}, {});
    Steps(2);
    EXPECT_EQ(sound->HissCount(), 3);

    manager->UpdateSoundStatus(0);
    // Hiding and showing would normally bring a hiss, as at the start; with sound off it must be
    // dropped.
    bus.SetActive(false);
    bus.SetActive(true);
    Steps(3);
    EXPECT_EQ(sound->HissCount(), 3);  // no sound, no hiss, not even one saved for later
    manager->UpdateSoundStatus(1);
    Steps(3);
    EXPECT_EQ(sound->HissCount(), 3);
}

}  // namespace
