// The traffic cars' engines: heard near the bus, louder the nearer, higher the faster, with no
// voice at all out of earshot, and quiet while the sound is off or the traffic hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/world.h"
#include "game/sound/engine_sound.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/sound_manager.h"
#include "game/sound/traffic_engine_sound.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"
#include "support/audio_clips.h"

namespace {

using game::TrafficEngineSound;

// Checks how loud and how high a traffic car's engine sounds, first as plain functions of distance
// and speed, then on cars driving in a stepped world. The fixture joins a null audio output, a
// sound manager, a street and a bus that the tests move by hand; each car gets a looping source
// through Attach. World steps update the sources, and the tests then read volume, pitch and
// playing state from them, or count the mixer's voices.
constexpr double kFrame = 1.0 / 60.0;

TEST(TrafficEngineSoundLevels, FallOffWithDistanceToNothingAtTheEdgeOfHearing) {
    // At top speed the idle reduction plays no part, so these checks see distance alone.
    const float cruise = TrafficEngineSound::kTopSpeed;
    EXPECT_FLOAT_EQ(TrafficEngineSound::VolumeAt(0.0f, cruise), TrafficEngineSound::kNearVolume);
    EXPECT_FLOAT_EQ(TrafficEngineSound::VolumeAt(TrafficEngineSound::kNearMetres, cruise), TrafficEngineSound::kNearVolume);
    float previous = TrafficEngineSound::kNearVolume;
    // Strictly falling, metre by metre: a flat stretch or an early silence between the near range
    // and the edge fails.
    for (float d = TrafficEngineSound::kNearMetres + 1.0f; d < TrafficEngineSound::kHearingMetres; d += 1.0f) {
        const float v = TrafficEngineSound::VolumeAt(d, cruise);
        EXPECT_LT(v, previous) << d << " m";
        EXPECT_GT(v, 0.0f) << d << " m";
        previous = v;
    }
    EXPECT_LT(TrafficEngineSound::VolumeAt(TrafficEngineSound::kHearingMetres - 0.5f, cruise), 0.01f) << "no step at the edge";
    EXPECT_EQ(TrafficEngineSound::VolumeAt(TrafficEngineSound::kHearingMetres, cruise), 0.0f);
    EXPECT_EQ(TrafficEngineSound::VolumeAt(500.0f, cruise), 0.0f);
    // A distance that is not a number must give silence, as a NaN gain would spoil the mix.
    EXPECT_EQ(TrafficEngineSound::VolumeAt(NAN, cruise), 0.0f);
    // Twice as far, about half as loud (while the taper is small).
    constexpr float kEdge = TrafficEngineSound::kHearingMetres;
    // The volume goes as 1/distance times a taper of 1 - distance/edge. Were the edge 60 m, the
    // ratio would be 0.5 * 0.8 / 0.9 = 0.44; the near volume cancels out.
    EXPECT_NEAR(TrafficEngineSound::VolumeAt(12.0f, cruise) / TrafficEngineSound::VolumeAt(6.0f, cruise),
                0.5f * (1.0f - 12.0f / kEdge) / (1.0f - 6.0f / kEdge), 1e-4f);
    // A car standing idles quieter and lower than one driving.
    EXPECT_FLOAT_EQ(TrafficEngineSound::VolumeAt(3.0f, 0.0f), TrafficEngineSound::kNearVolume * TrafficEngineSound::kIdleShare);
    EXPECT_FLOAT_EQ(TrafficEngineSound::PitchAt(0.0f), 1.0f);
    EXPECT_LT(TrafficEngineSound::PitchAt(5.0f), TrafficEngineSound::PitchAt(10.0f));
    // Far above the top speed, the pitch stays at its cap.
    EXPECT_FLOAT_EQ(TrafficEngineSound::PitchAt(100.0f), TrafficEngineSound::kTopPitch);
    EXPECT_FLOAT_EQ(TrafficEngineSound::PitchAt(NAN), 1.0f);
    // Even beside the bus, a car is under the bus's own engine at idle.
    EXPECT_LT(TrafficEngineSound::kNearVolume, game::EngineSound::kIdleVolume);
}

// A 200 m street (lane 0 north along +z from the origin, lane 1 back south), the bus at its
// south end, one car near the bus and one far up the street, over a null output.
class TrafficEngineSoundTest : public ::testing::Test {
protected:
    // Declared before `world`, which holds a pointer to it as a service, so that it is destroyed
    // after it.
    engine::Audio audio;
    std::unique_ptr<engine::World> world;
    // This and the pointers below refer to objects the world owns; they are valid from SetUp until
    // TearDown resets it.
    game::SoundManager* manager = nullptr;
    traffic::TrafficManager* traffic = nullptr;
    engine::GameObject* bus = nullptr;
    traffic::TrafficCar* nearCar = nullptr;
    traffic::TrafficCar* farCar = nullptr;
    // A constant signal makes the gain readable straight from the output: each sample is 0.5 times
    // the volume.
    engine::ClipPtr note = test::ConstantClip(0.5f, test::kMixRateHz);

    void SetUp() override {
        audio.OpenNullOutput();
        world = std::make_unique<engine::World>();
        world->CreateSystem<engine::NullAudioClock>(audio);
        world->ProvideService(&audio);
        manager = &world->CreateObject("SoundManager").AddComponent<game::SoundManager>();
        bus = &world->CreateObject("Bus");
        bus->SetPosition({0.0f, 0.0f, 0.0f});
        auto& root = world->CreateObject("Traffic");
        traffic = &root.AddComponent<traffic::TrafficManager>();
        traffic->SetGraph(traffic::RoadGraph::Grid(1, 2, 200.0f, 1.75f));
        traffic->SetBus(bus);
        // Both cars are in lane 0, which leads away from the bus, so the gap to the bus grows as
        // they drive.
        nearCar = Car(15.0f);
        farCar = Car(170.0f);
    }
    void TearDown() override { world.reset(); }

    traffic::TrafficCar* Car(float along) {
        traffic::TrafficCar* car = traffic->AddCar(world->CreateObject("Car"), 0, along);
        car->SetCruiseSpeed(8.0f);
        TrafficEngineSound::Attach(car->Object(), note);
        return car;
    }
    // Works only for a car that has been through Attach; neither the component nor its source is
    // checked for null.
    static engine::AudioSource& Loop(traffic::TrafficCar* car) {
        return *car->Object().GetComponent<TrafficEngineSound>()->engineLoop.Get();
    }
    static const TrafficEngineSound& Sound(traffic::TrafficCar* car) { return *car->Object().GetComponent<TrafficEngineSound>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
};

TEST_F(TrafficEngineSoundTest, ACarNearTheBusIsHeardByItsDistanceAndSpeedAndAFarOneHasNoVoice) {
    Steps(60);
    ASSERT_GT(nearCar->Speed(), 1.0f) << "the cars drive";
    const engine::AudioSource& loop = Loop(nearCar);
    ASSERT_TRUE(loop.IsPlaying());
    EXPECT_EQ(loop.Clip(), note);
    EXPECT_TRUE(loop.Loop());
    // Worked out afresh from the positions, so the component's own distance is tested too; the
    // tolerances leave room for movement within a step.
    const float distance = engine::Distance(nearCar->Object().Position(), bus->Position());
    EXPECT_NEAR(Sound(nearCar).LastDistance(), distance, 0.5f);
    EXPECT_NEAR(loop.Volume(), TrafficEngineSound::VolumeAt(distance, nearCar->Speed()), 0.01f);
    EXPECT_NEAR(loop.Pitch(), TrafficEngineSound::PitchAt(nearCar->Speed()), 0.01f);
    EXPECT_FALSE(Loop(farCar).IsPlaying());
    // Tells a stopped source from one playing at zero volume, which would still hold a voice.
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u) << "only the car in earshot takes a voice";
    // What the output carries is that one car's note at its gain.
    const std::vector<float> heard = test::Channel(audio.NullOutput()->Render(480), 0);
    EXPECT_NEAR(heard.back(), 0.5f * loop.Volume(), 0.01f);

    // As the near car drives away up the street it grows quieter, and goes out of earshot.
    const float before = loop.Volume();
    Steps(120);
    EXPECT_LT(Loop(nearCar).Volume(), before);
    // With the earlier steps this makes 900 frames, 15 s of driving in all.
    Steps(60 * 12);
    EXPECT_GT(Sound(nearCar).LastDistance(), TrafficEngineSound::kHearingMetres);
    EXPECT_FALSE(Loop(nearCar).IsPlaying());
}

TEST_F(TrafficEngineSoundTest, TheBusDrivingUpToACarBringsItIntoEarshot) {
    Steps(2);
    ASSERT_FALSE(Loop(farCar).IsPlaying());
    // 4 m to the side and 8 m behind is about 8.9 m away, under the 10 m checked below even after
    // a frame of driving.
    bus->SetPosition(farCar->Object().Position() + engine::Vec3{4.0f, 0.0f, -8.0f});
    Steps(1);
    EXPECT_TRUE(Loop(farCar).IsPlaying());
    EXPECT_LT(Sound(farCar).LastDistance(), 10.0f);
    // Uses the distance the component itself measured, so the tolerance can be far tighter than
    // with positions read after the step.
    EXPECT_NEAR(Loop(farCar).Volume(), TrafficEngineSound::VolumeAt(Sound(farCar).LastDistance(), farCar->Speed()), 1e-4f);
    EXPECT_GT(Loop(farCar).Volume(), 0.3f * TrafficEngineSound::kNearVolume);
}

TEST_F(TrafficEngineSoundTest, QuietWhileTheSoundIsOffPausedOrTheTrafficHidden) {
    Steps(2);
    ASSERT_TRUE(Loop(nearCar).IsPlaying());
    // Each part of this test silences the loop in one way, then undoes it and expects the loop
    // back, so the next part starts from a playing engine.
    manager->UpdateSoundStatus(0);
    Steps(2);
    EXPECT_FALSE(Loop(nearCar).IsPlaying());
    // The voice is given up, not just turned down.
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
    manager->UpdateSoundStatus(1);
    Steps(2);
    EXPECT_TRUE(Loop(nearCar).IsPlaying());

    // The world is still stepped while its time stands still, so the sound has to notice the pause
    // and stop the loop.
    world->SetTimeScale(0.0f);
    Steps(2);
    EXPECT_FALSE(Loop(nearCar).IsPlaying());
    world->SetTimeScale(1.0f);
    Steps(2);
    EXPECT_TRUE(Loop(nearCar).IsPlaying());

    traffic->SetTrafficActive(false);
    Steps(2);
    EXPECT_FALSE(Loop(nearCar).IsPlaying());
    traffic->SetTrafficActive(true);
    Steps(2);
    EXPECT_TRUE(Loop(nearCar).IsPlaying());
}

TEST_F(TrafficEngineSoundTest, WithoutABusOrAClipNothingPlays) {
    // With no bus there is no distance to hear by, so even the near car, which has a clip, stays
    // silent.
    traffic->SetBus(nullptr);
    Steps(5);
    EXPECT_FALSE(Loop(nearCar).IsPlaying());
    traffic->SetBus(bus);
    auto* lonely = traffic->AddCar(world->CreateObject("Car"), 1, 180.0f);
    TrafficEngineSound::Attach(lonely->Object(), game::ClipSlot{});
    // The bus stands right at the car, so the empty clip slot is the only reason left for silence.
    bus->SetPosition(lonely->Object().Position());
    Steps(5);
    EXPECT_FALSE(Loop(lonely).IsPlaying());
}

TEST_F(TrafficEngineSoundTest, TheLibraryNoteIsTakenOnceReadyWithoutMakingIt) {
    // With OnDemand the note does not exist until Get asks for it, which lets the test see whether
    // the sound would trigger that work.
    const auto library = std::make_shared<game::GameClipLibrary>(game::GameClipLibrary::Synthesis::OnDemand);
    auto* car = traffic->AddCar(world->CreateObject("Car"), 1, 190.0f);
    TrafficEngineSound::Attach(car->Object(), game::ClipSlot(library, game::GameClipId::CarEngine));
    bus->SetPosition(car->Object().Position());
    Steps(3);
    EXPECT_FALSE(Loop(car).IsPlaying());
    // IfReady only looks. Still null after three steps within earshot, it shows that the sound
    // waited for the note without having it made during play.
    EXPECT_EQ(library->IfReady(game::GameClipId::CarEngine), nullptr);
    const engine::ClipPtr made = library->Get(game::GameClipId::CarEngine);
    // One step is enough: the waiting sound has to look for its clip again on each update, not
    // just when attached.
    Steps(1);
    EXPECT_TRUE(Loop(car).IsPlaying());
    // Compares pointers: the loop plays the library's own clip, not a second one made for this
    // car.
    EXPECT_EQ(Loop(car).Clip(), made);
}

}  // namespace
