/*
 * Runs the sound service over a real store file and a mixer without a device, and checks volume,
 * saved setting, voices and clips. Start builds a fresh world whose Menu scene holds the service
 * with its music and beep sources, steps one frame and hands back the running instance. Tests then
 * call the service and read the effect from the shared audio object, the store or the mixer's
 * voice count. With a clip library passed in, the same scene leaves its sources without clips, so
 * the tests can watch when each clip arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/sound_manager.h"
#include "support/audio_clips.h"
#include "support/temp_dir.h"

namespace {

// The sound service on its object, with its music and beep sources, over a real store and a
// null audio output.
class SoundManagerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the world goes first, before the audio and the
    // store it was given as services, and the directory goes only after the store's file is
    // closed.
    test::TempDir dir;
    std::optional<engine::KeyValueStore> store;
    engine::Audio audio;
    std::unique_ptr<engine::World> world;
    game::SoundManager* sound = nullptr;

    void SetUp() override { audio.OpenNullOutput(); }

    game::SoundManager& Start(std::optional<int> storedStatus = std::nullopt,
                        std::shared_ptr<game::GameClipLibrary> library = nullptr) {
        // The old world holds a pointer to the store, so it has to go before emplace destroys that
        // store and opens a new one.
        world.reset();
        store.emplace(dir.Path() / "store.sqlite");
        // The setting is written before the scene loads, because the service picks its starting
        // volume from it as it comes up.
        if (storedStatus) store->SetInt("GameSound", *storedStatus);
        world = std::make_unique<engine::World>();
        // Services are provided before the scene is loaded, so that its components can find them
        // from their first moment.
        world->ProvideService(&*store);
        world->ProvideService(&audio);
        world->RegisterScene("Menu", [library](engine::World& w) { Build(w, library); });
        world->LoadSceneNow("Menu");
        world->Step(1.0 / 60.0);
        sound = game::SoundManager::Instance();
        return *sound;
    }

    // With a library, the music and beep sources start without a clip and the service takes
    // its clips from the library (short ones, standing in for the music and the beep).
    static void Build(engine::World& w, const std::shared_ptr<game::GameClipLibrary>& library) {
        auto& o = w.CreateObject("SoundManager");
        o.AddComponent<engine::AudioSource>();  // plays the effects
        auto& manager = o.AddComponent<game::SoundManager>();
        auto& music = w.CreateObject("Music", &o).AddComponent<engine::AudioSource>();
        music.SetLoop(true);
        music.SetPlayOnAwake(true);
        auto& beep = w.CreateObject("Beep", &o).AddComponent<engine::AudioSource>();
        manager.backgroundLoop = engine::RefTo(&music);
        manager.BeepSound = engine::RefTo(&beep);
        if (library) {
            manager.backgroundClip = {library, game::GameClipId::ButtonClick};
            manager.beepClip = {library, game::GameClipId::Door};
            manager.buttonClick = {library, game::GameClipId::Coins};
            return;
        }
        // Only the click and the door get effect clips here. The other effects stay unassigned,
        // and the silence test depends on that.
        music.SetClip(test::ConstantClip(0.1f, 48000));
        beep.SetClip(test::ConstantClip(0.1f, 4800));
        manager.buttonClick = test::ConstantClip(0.2f, 2400);
        manager.DoorClip = test::ConstantClip(0.2f, 9600);
    }
    // Counts every voice in the mixer, music included, so tests compare it with a count taken
    // beforehand.
    size_t Voices() { return audio.Mixer().PlayingCount(); }
};

TEST_F(SoundManagerTest, StoredSettingDecidesTheStartingVolume) {
    const struct {
        std::optional<int> stored;
        bool on;
        float volume;
    } cases[] = {{std::nullopt, true, 1.0f}, {1, true, 1.0f}, {0, false, 0.0f}, {2, false, 0.0f}};
    // All cases use the same store file, so the one without a stored value has to come first;
    // after any other it would read that case's number. Only 1 or a missing value means on, and 2
    // counts as off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? *c.stored : -1);
        game::SoundManager& s = Start(c.stored);
        EXPECT_EQ(s.IsSoundOn, c.on);
        EXPECT_FLOAT_EQ(audio.Volume(), c.volume);
    }
}

TEST_F(SoundManagerTest, SoundOffStaysOffThroughPauseAndResume) {
    game::SoundManager& s = Start();
    s.UpdateSoundStatus(0);
    // The fallback of -1 tells a saved 0 apart from a value that was never written.
    EXPECT_EQ(store->GetInt("GameSound", -1), 0);
    EXPECT_FALSE(s.IsSoundOn);
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
    s.StopSound();
    // Resuming must go by the setting and not simply raise the volume, or a pause would undo the
    // player's choice.
    s.ResumeSound();
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
    EXPECT_TRUE(s.backgroundLoop->IsPlaying());  // the music is never stopped, only silent
}

TEST_F(SoundManagerTest, SoundOnIsSilencedByStopAndRestoredByResume) {
    game::SoundManager& s = Start(0);
    s.UpdateSoundStatus(1);
    EXPECT_FLOAT_EQ(audio.Volume(), 1.0f);
    s.StopSound();
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
    s.ResumeSound();
    EXPECT_FLOAT_EQ(audio.Volume(), 1.0f);
    // Kept for the next run.
    engine::KeyValueStore reread(dir.Path() / "store.sqlite");
    EXPECT_EQ(reread.GetInt("GameSound", -1), 1);
}

TEST_F(SoundManagerTest, ClicksOverlapAndUnassignedClipsAreSilent) {
    game::SoundManager& s = Start();
    const size_t music = Voices();
    s.PlayButtonClickSound();
    s.PlayButtonClickSound();
    // No frame is stepped between the calls, so two clicks give two voices at once. The four
    // unassigned effects then add none and the door adds one, which makes three over the music.
    EXPECT_EQ(Voices(), music + 2);
    s.PlayCPPickSound();  // no clip assigned
    s.PlayCoinsPickSound();
    s.PlaySuccess();
    s.PlayFailure();
    EXPECT_EQ(Voices(), music + 2);
    s.PlayDoorSound();
    EXPECT_EQ(Voices(), music + 3);
}

TEST_F(SoundManagerTest, ReverseBeepStartsAndStopsAsAWhole) {
    game::SoundManager& s = Start();
    s.PlayReverseBeep();
    EXPECT_TRUE(s.BeepSound->IsPlaying());
    s.StopReverseBeep();
    EXPECT_FALSE(s.BeepSound->IsPlaying());
}

TEST_F(SoundManagerTest, ASecondCopyRemovesItselfAndTheFirstKeepsItsState) {
    game::SoundManager& first = Start();
    first.UpdateSoundStatus(0);
    // LoadScene only asks for the change, unlike LoadSceneNow in Start, so frames are stepped for
    // the new scene to load and for its extra copy to go. The reference to the first service stays
    // usable only because that service outlives its scene.
    world->LoadScene("Menu");  // the menu entered again carries its own copy
    world->Step(1.0 / 60.0);
    world->Step(1.0 / 60.0);
    EXPECT_EQ(game::SoundManager::Instance(), &first);
    EXPECT_FALSE(first.IsSoundOn);
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
    size_t services = 0;
    for (const auto& o : world->Objects()) services += o->GetComponent<game::SoundManager>() != nullptr;
    EXPECT_EQ(services, 1u);
}

TEST_F(SoundManagerTest, LibraryMusicStartsInTheFirstFrameItsClipIsReadyWithoutStallingOne) {
    auto library = std::make_shared<game::GameClipLibrary>(game::GameClipLibrary::Synthesis::OnDemand);
    // Start has stepped one frame and the next line steps another; neither may make the clip, as
    // the work would hold up that frame.
    game::SoundManager& s = Start(std::nullopt, library);
    world->Step(1.0 / 60.0);
    EXPECT_EQ(s.backgroundLoop->Clip(), nullptr);
    EXPECT_FALSE(s.backgroundLoop->IsPlaying());
    EXPECT_EQ(library->IfReady(game::GameClipId::ButtonClick), nullptr);  // the frames did not make it
    const engine::ClipPtr music = library->Get(game::GameClipId::ButtonClick);  // as the worker finishing it
    // The clip exists now, but the source is still idle: the service hands it over during a frame,
    // so one more step is needed.
    EXPECT_FALSE(s.backgroundLoop->IsPlaying());
    world->Step(1.0 / 60.0);
    EXPECT_EQ(s.backgroundLoop->Clip(), music);
    EXPECT_TRUE(s.backgroundLoop->IsPlaying());
    EXPECT_TRUE(s.backgroundLoop->Loop());
}

TEST_F(SoundManagerTest, HiddenMusicTakesItsClipAndPlaysWhenShown) {
    auto library = std::make_shared<game::GameClipLibrary>(game::GameClipLibrary::Synthesis::OnDemand);
    game::SoundManager& s = Start(std::nullopt, library);
    s.backgroundLoop->Object().SetActive(false);
    const engine::ClipPtr music = library->Get(game::GameClipId::ButtonClick);
    world->Step(1.0 / 60.0);
    // The service sits on the parent object, which stays active, so it can hand over the clip
    // while the music's own object is hidden.
    EXPECT_EQ(s.backgroundLoop->Clip(), music);
    EXPECT_FALSE(s.backgroundLoop->IsPlaying());
    // Showing the object starts the music at once, without another frame, since the source is set
    // to play on awake.
    s.backgroundLoop->Object().SetActive(true);
    EXPECT_TRUE(s.backgroundLoop->IsPlaying());
}

TEST_F(SoundManagerTest, LibraryEffectsAndBeepAreMadeWhenFirstPlayedAndPlayAtOnce) {
    auto library = std::make_shared<game::GameClipLibrary>(game::GameClipLibrary::Synthesis::OnDemand);
    game::SoundManager& s = Start(std::nullopt, library);
    const size_t before = Voices();
    s.PlayButtonClickSound();
    EXPECT_EQ(Voices(), before + 1);
    EXPECT_NE(library->IfReady(game::GameClipId::Coins), nullptr);
    s.PlayReverseBeep();
    EXPECT_TRUE(s.BeepSound->IsPlaying());
    EXPECT_EQ(s.BeepSound->Clip(), library->IfReady(game::GameClipId::Door));
    // The comparison above would also hold if both sides were null, so the clip is checked on its
    // own.
    EXPECT_NE(s.BeepSound->Clip(), nullptr);
}

}  // namespace
