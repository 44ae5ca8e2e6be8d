#include "game/sound/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/sound/bus_sounds.h"
#include "game/sound/sound_manager.h"
#include "packages/vehicle/car_controller.h"

namespace game {
namespace {

constexpr float kStandingKmh = 1.0f;   // slower than this the bus stands
constexpr float kBrakeHeld = 0.3f;     // brake input that counts as holding it
constexpr float kBrakeLetGo = 0.05f;   // and as having let it go

struct BusClips {
    engine::ClipPtr engineNote = MakeEngineNote();
    engine::ClipPtr brakeHiss = MakeBrakeHiss();
};

// Built on the first call and shared by every bus afterwards, so attaching another bus synthesises
// nothing.
const BusClips& Clips() {
    static const BusClips clips;
    return clips;
}

}  // namespace

EngineSound& EngineSound::Attach(engine::GameObject& bus) {
    engine::World& world = bus.GetWorld();
    // The holder has to be a direct child of the bus, since OnUpdate looks for the CarController
    // on its parent. The loop is left for OnUpdate to start.
    engine::GameObject& holder = world.CreateObject("EngineSound", &bus);
    auto& loop = holder.AddComponent<engine::AudioSource>();
    loop.SetClip(Clips().engineNote);
    loop.SetLoop(true);
    loop.SetVolume(kIdleVolume);
    auto& hiss = world.CreateObject("BrakeHiss", &holder).AddComponent<engine::AudioSource>();
    hiss.SetVolume(kHissVolume);
    auto& sound = holder.AddComponent<EngineSound>();
    sound.engineLoop = engine::RefTo(&loop);
    sound.brakeHiss = engine::RefTo(&hiss);
    sound.hissClip = Clips().brakeHiss;
    return sound;
}

float EngineSound::PitchForRpm(float rpm, float idleRpm, float redlineRpm) {
    // An empty or reversed rev range would divide by zero or flip the slope, so it gives the idle
    // pitch. With idle 600 and redline 2600, 1600 rpm is halfway and gives 1 + 0.5 * 1.4 = 1.7; 0
    // rpm works out at 0.58 and is clamped to 0.7.
    if (!std::isfinite(rpm) || redlineRpm <= idleRpm) return 1.0f;
    const float along = (rpm - idleRpm) / (redlineRpm - idleRpm);
    return std::clamp(1.0f + along * (kRedlinePitch - 1.0f), kMinPitch, kRedlinePitch);
}

float EngineSound::VolumeForThrottle(float throttle) {
    const float t = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    return kIdleVolume + t * (kFullThrottleVolume - kIdleVolume);
}

// Shown again (a level starting, a bus chosen): the brakes settle with a hiss once the sound
// is allowed, and the position starts afresh so the showing is not taken for a jump as well.
void EngineSound::OnEnabled() {
    hissOnShow_ = true;
    havePosition_ = false;
    standingWithBrake_ = 0.0f;
}

void EngineSound::StopLoop() {
    if (auto* loop = engineLoop.Get(); loop && loop->IsPlaying()) loop->Stop();
}

void EngineSound::Hiss() {
    ++hissCount_;
    if (auto* hiss = brakeHiss.Get()) hiss->PlayOneShot(hissClip);
}

void EngineSound::OnUpdate() {
    const engine::GameObject* bus = Object().Parent();
    const auto* car = bus ? bus->GetComponent<vehicle::CarController>() : nullptr;
    if (!car || !LevelSoundsAllowed(GetWorld())) {
        // What happens unheard is not played later.
        StopLoop();
        hissOnShow_ = false;
        havePosition_ = false;
        standingWithBrake_ = 0.0f;
        return;
    }
    const engine::Vec3 at = bus->Position();
    const bool jumped = havePosition_ && engine::Distance(at, lastPosition_) > kPlacedJumpMetres;
    lastPosition_ = at;
    havePosition_ = true;
    if (hissOnShow_ || jumped) {
        hissOnShow_ = false;
        standingWithBrake_ = 0.0f;
        Hiss();
    }

    // The hiss of the brakes let go after a stop.
    const float brake = car->AppliedInput().brake;
    const bool standing = std::abs(car->SpeedKmh()) < kStandingKmh;
    if (standing && (brake >= kBrakeHeld || car->AppliedInput().handbrake)) {
        standingWithBrake_ += GetWorld().GetTime().deltaSeconds;
    } else if (brake <= kBrakeLetGo && !car->AppliedInput().handbrake) {
        if (standingWithBrake_ >= kStandBeforeHissSeconds) Hiss();
        standingWithBrake_ = 0.0f;
    } else if (!standing) {
        standingWithBrake_ = 0.0f;
    }

    auto* loop = engineLoop.Get();
    if (!loop) return;
    if (!car->EngineRunning()) {
        StopLoop();
        return;
    }
    loop->SetPitch(PitchForRpm(car->Rpm(), car->tuning.idleRpm, car->tuning.redlineRpm));
    loop->SetVolume(VolumeForThrottle(car->Throttle()));
    if (!loop->IsPlaying()) loop->Play();
}

}  // namespace game
