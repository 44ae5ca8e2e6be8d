#pragma once
// A traffic car's engine, on the car's object: a looping note whose pitch follows the car's
// speed and whose loudness falls off with its distance from the listener (the bus the traffic
// stops for, unless another listener is given), to nothing at kHearingMetres. A car beyond that
// plays no voice at all, so a city full of cars costs the mixer only the few near the bus.
//
// Quiet while the sound setting is off (the sound service's IsSoundOn), while the game is
// paused (time scale 0), and while the car is hidden (its source stops with it). Without a
// TrafficCar on its object, or without a listener, it makes no sound.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/sound/clip_slot.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace game {

class TrafficEngineSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> engineLoop;  // on the car's object
    ClipSlot engineClip;
    // Who hears the car; empty: the bus of the car's TrafficManager.
    engine::Ref<engine::GameObject> listener;

    // Adds the looping source and this component to `car`, with the clip library's car engine
    // note (taken when it is ready; a car never waits for it).
    static TrafficEngineSound& Attach(engine::GameObject& car);
    // The same with `clip` (a test's, or another library's).
    static TrafficEngineSound& Attach(engine::GameObject& car, ClipSlot clip);

    // Gain 0..1 of the note for a car `metres` from the listener going `speed` m/s: kNearVolume
    // within kNearMetres of a car at cruising speed, falling as 1/distance and tapering to 0 at
    // kHearingMetres; a car standing still idles at kIdleShare of that.
    static float VolumeAt(float metres, float speed);
    // Pitch ratio of the note at `speed` m/s: 1 standing, rising to kTopPitch at kTopSpeed.
    static float PitchAt(float speed);

    // Loudest a car gets, linear: below EngineSound::kIdleVolume, so the bus stays on top.
    static constexpr float kNearVolume = 0.22f;
    static constexpr float kNearMetres = 6.0f;
    static constexpr float kHearingMetres = 80.0f;
    static constexpr float kIdleShare = 0.55f;
    static constexpr float kTopSpeed = 14.0f;  // m/s
    static constexpr float kTopPitch = 1.9f;
    // A change of pitch, or of volume as a share of kNearVolume, smaller than this is not passed on.
    static constexpr float kUnheardChange = 0.005f;

    // The distance to the listener in the last frame, metres (kHearingMetres or more: unheard).
    float LastDistance() const { return lastDistance_; }

protected:
    void OnUpdate() override;

private:
    const engine::GameObject* Listener() const;
    void StopLoop();

    float lastDistance_ = kHearingMetres;
};

}  // namespace game
