#pragma once
// A particle emitter: play, stop, and a budget of live particles. Particles are simulated here
// every frame in scaled time (so they freeze while the game is paused), in world space: they
// leave the emitter and no longer follow it. The renderer draws them as camera-facing squares;
// without one (headless) the emitter still simulates and draws nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/render/scene_renderable.h"
#include "engine/render/texture.h"

namespace engine {

struct Particle {
    Vec3 position{};   // world space, metres
    Vec3 velocity{};   // metres per second
    float age = 0.0f;  // seconds since it was emitted
    float lifetime = 1.0f;
};

class ParticleSystem : public SceneRenderable {
public:
    // Starts emitting (for `duration` seconds when that is above 0). Cost O(1).
    void Play() {
        playing_ = true;
        playedSeconds_ = 0.0f;
    }
    // Stops emitting; live particles fade out over the rest of their lifetime. Cost O(1).
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // The most particles alive at once; lowering it drops the oldest at the next frame.
    int32_t MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int32_t count) { maxParticles_ = count < 0 ? 0 : count; }
    // Starts playing when the object is first shown.
    bool playOnAwake = false;

    float emissionRate = 10.0f;   // particles per second while playing
    float duration = 0.0f;        // seconds of emission after Play (a burst); 0: until Stop
    float lifetime = 2.0f;        // seconds each particle lives
    float startSpeed = 1.0f;      // metres per second along the emitter's +z ...
    float spreadAngle = 15.0f;    // ... within a cone of this half-angle, degrees
    float emitterRadius = 0.0f;   // particles start within a ball of this radius, metres
    float startSize = 0.3f;       // metres across at birth ...
    float endSize = 1.0f;         // ... growing linearly to this at the end of life
    Color startColor{1, 1, 1, 1}; // colour at birth ...
    Color endColor{1, 1, 1, 0};   // ... blending linearly to this at the end of life
    Vec3 gravity{};               // acceleration, metres per second squared (negative y falls)
    float drag = 0.0f;            // fraction of the speed lost per second
    std::shared_ptr<Texture> texture;  // nullptr: a soft round dot

    // Advances the simulation by `seconds`: ages, moves, removes and emits. Called each frame
    // with the frame's scaled delta. Cost O(live particles).
    void Simulate(float seconds);
    // Removes every live particle at once.
    void Clear() { particles_.clear(); }

    // Oldest first.
    const std::vector<Particle>& Particles() const { return particles_; }
    int32_t AliveCount() const { return static_cast<int32_t>(particles_.size()); }
    // The size and colour of `p` at its current age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

protected:
    void OnCreated() override;
    void OnUpdate() override;
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;

private:
    float NextRandom();  // 0..1
    Vec3 RandomDirection();
    void Emit(float age);

    std::vector<Particle> particles_;
    bool playing_ = false;
    int32_t maxParticles_ = 1000;
    float emitDebt_ = 0.0f;     // fractional particles owed to the next frame
    float playedSeconds_ = 0.0f;  // since the last Play, for a burst
    uint32_t randomState_ = 0x9e3779b9u;
};

}  // namespace engine
