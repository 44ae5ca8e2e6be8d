/*
 * Places the run's service objects in a world: the game state first, then sound, ads and
 * cross-promotion. The sound object owns two child audio sources, for the music and the reverse
 * beep, and its manager gets references to both. Its clips are pairs of the shared library and an
 * id, so wiring them up here does not wait for the audio itself.
 */
#include "scenes/run_services.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "scenes/ads_service_object.h"
#include "scenes/crosspromo_views.h"

namespace scenes {

namespace {

// The sound service with its music loop, reverse beep and effect clips, all synthesized on the
// clip library's worker: each is taken when it is ready or first played.
void BuildSoundManager(engine::World& world) {
    const std::shared_ptr<game::GameClipLibrary> clips = game::GameClipLibrary::Shared();
    auto& object = world.CreateObject("SoundManager");
    object.AddComponent<engine::AudioSource>();  // plays the effects as one-shots
    auto& sound = object.AddComponent<game::SoundManager>();
    auto& music = world.CreateObject("BackgroundLoop", &object).AddComponent<engine::AudioSource>();
    music.SetLoop(true);
    music.SetPlayOnAwake(true);
    auto& beep = world.CreateObject("BeepSound", &object).AddComponent<engine::AudioSource>();
    // Loops like the music but is not told to play on awake, since it should sound only when
    // started. It has a source of its own, so starting or stopping it leaves the music alone.
    beep.SetLoop(true);
    sound.backgroundLoop = engine::RefTo(&music);
    sound.BeepSound = engine::RefTo(&beep);
    sound.backgroundClip = {clips, game::GameClipId::MenuMusic};
    sound.beepClip = {clips, game::GameClipId::ReverseBeep};
    sound.buttonClick = {clips, game::GameClipId::ButtonClick};
    sound.DoorClip = {clips, game::GameClipId::Door};
    sound.CPPickClip = {clips, game::GameClipId::CheckpointChime};
    sound.CoinsPickClip = {clips, game::GameClipId::Coins};
    sound.success = {clips, game::GameClipId::SuccessJingle};
    sound.failure = {clips, game::GameClipId::FailureJingle};
}

}  // namespace

void BuildRunServices(engine::World& world) {
    auto& managerObject = world.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<game::GameManager>();
    // The platform service may be absent from the world; the manager then keeps its own default
    // links.
    if (auto* platform = world.Service<engine::Platform>()) {
        manager.PrivacyLink = platform->Setting("PrivacyLink", "");
        manager.MoreGamesLink = platform->Setting("MoreGamesLink", "");
    }
    BuildSoundManager(world);
    BuildAdsService(world);
    BuildCrossPromoService(world);
}

}  // namespace scenes
