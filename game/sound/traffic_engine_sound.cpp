/*
 * Drives a traffic car's looping engine note frame by frame. Attach puts a muted looping source
 * and the component on the car. From then on OnUpdate measures the distance to Listener(), turns
 * it and the car's speed into a gain (VolumeAt) and a pitch (PitchAt), and starts, adjusts or
 * stops the loop to match. The clip is set on the source only once the car is audible and the clip
 * is ready.
 */
#include "game/sound/traffic_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/sound_manager.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"

namespace game {

TrafficEngineSound& TrafficEngineSound::Attach(engine::GameObject& car) {
    return Attach(car, ClipSlot(GameClipLibrary::Shared(), GameClipId::CarEngine));
}

TrafficEngineSound& TrafficEngineSound::Attach(engine::GameObject& car, ClipSlot clip) {
    auto& loop = car.AddComponent<engine::AudioSource>();
    loop.SetLoop(true);
    loop.SetVolume(0.0f);
    auto& sound = car.AddComponent<TrafficEngineSound>();
    sound.engineLoop = engine::RefTo(&loop);
    sound.engineClip = std::move(clip);
    return sound;
}

float TrafficEngineSound::VolumeAt(float metres, float speed) {
    if (!std::isfinite(metres) || metres >= kHearingMetres) return 0.0f;
    // Holding the distance at kNearMetres or more keeps the 1/d below finite when car and listener
    // coincide.
    const float d = std::max(metres, kNearMetres);
    const float taper = 1.0f - d / kHearingMetres;
    const float load = std::isfinite(speed) ? std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.0f) : 0.0f;
    const float drive = kIdleShare + (1.0f - kIdleShare) * load;
    // Scaled so a car at kNearMetres sounds kNearVolume whatever the taper.
    const float nearTaper = 1.0f - kNearMetres / kHearingMetres;
    // At 40 m and top speed: 0.22 * 6/40 * 0.5/0.925, about 0.018; standing still, 0.55 of that.
    return std::clamp(kNearVolume * (kNearMetres / d) * (taper / nearTaper) * drive, 0.0f, kNearVolume);
}

float TrafficEngineSound::PitchAt(float speed) {
    const float along = std::isfinite(speed) ? std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.0f) : 0.0f;
    // At 7 m/s, half of kTopSpeed, this gives 1 + 0.5 * 0.9 = 1.45.
    return 1.0f + along * (kTopPitch - 1.0f);
}

const engine::GameObject* TrafficEngineSound::Listener() const {
    if (const engine::GameObject* given = listener.Get()) return given;
    // The nearest ancestor with a manager ends the search, even if its Bus() is null.
    for (const engine::GameObject* up = Object().Parent(); up; up = up->Parent())
        if (const auto* manager = up->GetComponent<traffic::TrafficManager>()) return manager->Bus();
    return nullptr;
}

void TrafficEngineSound::StopLoop() {
    if (auto* loop = engineLoop.Get(); loop && loop->IsPlaying()) loop->Stop();
}

void TrafficEngineSound::OnUpdate() {
    const auto* car = Object().GetComponent<traffic::TrafficCar>();
    const engine::GameObject* ear = Listener();
    // Without an active listener the distance becomes kHearingMetres, where VolumeAt returns 0, so
    // the loop stops below.
    lastDistance_ = ear && ear->ActiveInHierarchy() ? engine::Distance(Object().Position(), ear->Position()) : kHearingMetres;
    auto* loop = engineLoop.Get();
    if (!loop || !car || !LevelSoundsAllowed(GetWorld())) return StopLoop();
    const float volume = VolumeAt(lastDistance_, car->Speed());
    if (volume <= 0.0f) return StopLoop();  // out of earshot: no voice
    if (!loop->Clip()) {
        engine::ClipPtr clip = engineClip.IfReady();
        if (!clip) return;  // still being made; the car is heard a little later
        loop->SetClip(std::move(clip));
    }
    // Changes too small to hear are not sent to the mixer: most frames a car cruising sends none.
    const float pitch = PitchAt(car->Speed());
    // A loop about to start takes both values whatever the threshold, and before Play, so it never
    // begins with stale ones.
    const bool playing = loop->IsPlaying();
    if (!playing || std::abs(loop->Pitch() - pitch) > kUnheardChange) loop->SetPitch(pitch);
    if (!playing || std::abs(loop->Volume() - volume) > kUnheardChange * kNearVolume) loop->SetVolume(volume);
    if (!playing) loop->Play();
}

}  // namespace game
