/*
 * Simulates one emitter's particles on the CPU and gives their size and colour by age. Each
 * update, Simulate first moves and retires the living particles, then emits the new ones through
 * Emit, so newcomers are not moved twice. Emission order is kept in the list, oldest emission
 * first.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

void ParticleSystem::OnCreated() {
    // Each emitter draws its own random stream, so the game's random source stays untouched.
    randomState_ ^= static_cast<uint32_t>(Object().Id() * 2654435761u) | 1u;
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::OnUpdate() { Simulate(GetWorld().GetTime().deltaSeconds); }

float ParticleSystem::NextRandom() {
    uint32_t x = randomState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState_ = x;
    // The top 24 bits fit a float exactly, giving 0 up to but not including 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

Vec3 ParticleSystem::RandomDirection() {
    // Uniform over the spherical cap of half-angle spreadAngle around +z.
    const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * Quat::kDegToRad);
    // Equal steps in the cosine cover equal areas of the sphere, whereas a uniform angle would
    // crowd the axis.
    const float cosTheta = 1.0f - NextRandom() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = NextRandom() * 6.2831853f;
    return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

void ParticleSystem::Emit(float age) {
    const GameObject& o = Object();
    Particle p;
    p.lifetime = std::max(lifetime, 1e-3f);
    p.velocity = o.TransformDirection(RandomDirection()) * startSpeed;
    p.position = o.Position();
    if (emitterRadius > 0.0f) {
        Vec3 offset;
        // Points of the cube outside the unit ball are drawn again, which leaves an even spread
        // through the ball.
        do {
            offset = {NextRandom() * 2 - 1, NextRandom() * 2 - 1, NextRandom() * 2 - 1};
        } while (Dot(offset, offset) > 1.0f);
        p.position += offset * emitterRadius;
    }
    // Emitted part-way through the frame: move it on by the part of the frame it has lived.
    p.age = age;
    p.position += p.velocity * age;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0.0f)) return;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the clamp stops a long frame from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.size() > static_cast<size_t>(maxParticles_))
        particles_.erase(particles_.begin(), particles_.end() - maxParticles_);

    if (playing_ && duration > 0.0f) {
        playedSeconds_ += seconds;
        if (playedSeconds_ > duration + 1e-4f) playing_ = false;  // the burst is over (slack for summed frames)
    }
    if (!playing_ || emissionRate <= 0.0f) {
        // Clears the leftover fraction so that it does not carry over when emission resumes.
        emitDebt_ = 0.0f;
        return;
    }
    // A rate of 50 over 0.05 s adds 2.5: two particles are due and 0.5 waits for the next frame.
    emitDebt_ += emissionRate * seconds;
    const int due = static_cast<int>(std::floor(emitDebt_));
    emitDebt_ -= static_cast<float>(due);
    for (int k = 0; k < due && particles_.size() < static_cast<size_t>(maxParticles_); ++k) {
        // Spreads births evenly over the frame, oldest first: two due in 0.05 s get ages 0.0375
        // and 0.0125.
        const float age = seconds * (static_cast<float>(due - k) - 0.5f) / static_cast<float>(due);
        // In a long frame some would already have outlived their lifetime, so they are skipped.
        if (age < std::max(lifetime, 1e-3f)) Emit(age);
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // Emit stores a lifetime of at least 0.001, which keeps the divisor above zero.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleSystem::AddTo(RenderScene& scene) { scene.particles_.push_back(this); }
void ParticleSystem::RemoveFrom(RenderScene& scene) { std::erase(scene.particles_, this); }

}  // namespace engine
