#include "scenes/loading_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/sound/game_clip_library.h"
#include "scenes/ads_service_object.h"
#include "scenes/temporary_ads_exercise.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace scenes {

namespace {

// The sound service with its music loop, reverse beep and effect clips, all synthesized on the
// clip library's worker: each is taken when it is ready or first played.
void BuildSoundManager(engine::World& world) {
    const std::shared_ptr<GameClipLibrary> clips = GameClipLibrary::Shared();
    auto& object = world.CreateObject("SoundManager");
    object.AddComponent<engine::AudioSource>();  // plays the effects as one-shots
    auto& sound = object.AddComponent<SoundManager>();
    auto& music = world.CreateObject("BackgroundLoop", &object).AddComponent<engine::AudioSource>();
    music.SetLoop(true);
    music.SetPlayOnAwake(true);
    auto& beep = world.CreateObject("BeepSound", &object).AddComponent<engine::AudioSource>();
    beep.SetLoop(true);
    sound.backgroundLoop = engine::RefTo(&music);
    sound.BeepSound = engine::RefTo(&beep);
    sound.backgroundClip = {clips, GameClipId::MenuMusic};
    sound.beepClip = {clips, GameClipId::ReverseBeep};
    sound.buttonClick = {clips, GameClipId::ButtonClick};
    sound.DoorClip = {clips, GameClipId::Door};
    sound.CPPickClip = {clips, GameClipId::CheckpointChime};
    sound.CoinsPickClip = {clips, GameClipId::Coins};
    sound.success = {clips, GameClipId::SuccessJingle};
    sound.failure = {clips, GameClipId::FailureJingle};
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
