#include "scenes/loading_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/sound/game_clips.h"
#include "scenes/ads_service_object.h"
#include "scenes/temporary_ads_exercise.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace scenes {

namespace {

// The sound service with its music loop, reverse beep and effect clips, all synthesized.
void BuildSoundManager(engine::World& world) {
    static const GameClips clips = GameClips::Build();
    auto& object = world.CreateObject("SoundManager");
    object.AddComponent<engine::AudioSource>();  // plays the effects as one-shots
    auto& sound = object.AddComponent<SoundManager>();
    auto& music = world.CreateObject("BackgroundLoop", &object).AddComponent<engine::AudioSource>();
    music.SetClip(clips.menuMusic);
    music.SetLoop(true);
    music.SetPlayOnAwake(true);
    auto& beep = world.CreateObject("BeepSound", &object).AddComponent<engine::AudioSource>();
    beep.SetClip(clips.reverseBeep);
    beep.SetLoop(true);
    sound.backgroundLoop = engine::RefTo(&music);
    sound.BeepSound = engine::RefTo(&beep);
    sound.buttonClick = clips.buttonClick;
    sound.DoorClip = clips.door;
    sound.CPPickClip = clips.checkpointChime;
    sound.CoinsPickClip = clips.coins;
    sound.success = clips.successJingle;
    sound.failure = clips.failureJingle;
}

}  // namespace

void BuildLoadingScene(engine::World& world) {
    auto& managerObject = world.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    if (auto* platform = world.Service<engine::Platform>()) {
        manager.PrivacyLink = platform->Setting("PrivacyLink", "");
        manager.MoreGamesLink = platform->Setting("MoreGamesLink", "");
    }
    BuildSoundManager(world);
    BuildAdsService(world);
    world.CreateObject("TemporaryAdsExercise").AddComponent<TemporaryAdsExercise>();
}

}  // namespace scenes
