#pragma once
// The bus's own sounds, on a child of the bus: a looping engine note whose pitch follows the
// engine speed and whose loudness follows the throttle, and the air brakes' hiss when the
// brake is let go after standing still or when the bus is put in place (a jump in position,
// or the bus being shown). Reads the CarController on its parent each frame.
//
// Quiet while the sound setting is off (the sound service's IsSoundOn), while the game is
// paused (time scale 0), while the engine is off, and while the bus is hidden (its sources stop
// with it). Without a parent CarController it makes no sound.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class EngineSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> engineLoop;  // plays the engine note, looping
    engine::Ref<engine::AudioSource> brakeHiss;   // plays the hiss as a one-shot
    engine::ClipPtr hissClip;

    // Adds "EngineSound" (this component and the looping source) and its "BrakeHiss" child
    // under `bus`, with the game's synthesised clips (made once, a few ms, on first use).
    static EngineSound& Attach(engine::GameObject& bus);

    // Pitch ratio of the engine note at `rpm` for an engine idling at `idleRpm` and revving to
    // `redlineRpm`: 1 at idle, rising linearly to kRedlinePitch, clamped to [kMinPitch, kRedlinePitch].
    static float PitchForRpm(float rpm, float idleRpm, float redlineRpm);
    // Gain 0..1 of the engine note for a throttle 0..1: a steady idle level plus the load.
    static float VolumeForThrottle(float throttle);

    static constexpr float kMinPitch = 0.7f;
    static constexpr float kRedlinePitch = 2.4f;
    static constexpr float kIdleVolume = 0.3f;
    static constexpr float kFullThrottleVolume = 0.8f;
    static constexpr float kHissVolume = 0.6f;
    // Standing this long with the brake held arms the hiss for the release, seconds.
    static constexpr float kStandBeforeHissSeconds = 0.4f;
    // A move larger than this in one frame is the bus being put somewhere, metres.
    static constexpr float kPlacedJumpMetres = 4.0f;

    // Hisses played since the component started (for tests and logs).
    int HissCount() const { return hissCount_; }

protected:
    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Hiss();
    void StopLoop();

    engine::Vec3 lastPosition_{};
    bool havePosition_ = false;
    bool hissOnShow_ = false;
    float standingWithBrake_ = 0.0f;
    int hissCount_ = 0;
};

}  // namespace game
