// Particle emitters: emission rate, lifetime, the live-particle budget, motion, colour and
// size over life, all in scaled time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Vec3;

// Sets up an emitter with round numbers, 30 particles per second that live 10 s, so that expected
// counts are simply rate times seconds. The tests change single fields afterwards and advance the
// world in fixed steps of 1/60 s.
class RenderParticleTest : public ::testing::Test {
protected:
    engine::World world;
    engine::ParticleSystem* emitter = nullptr;

    void SetUp() override {
        // The object stays inactive until the emitter is configured. Activation is what starts a
        // playOnAwake emitter, so the flag has to be set before SetActive(true).
        auto& o = world.CreateObject("Emitter", nullptr, false);
        o.SetLocalPosition({0, 1, 0});
        emitter = &o.AddComponent<engine::ParticleSystem>();
        emitter->playOnAwake = true;
        emitter->emissionRate = 30.0f;
        emitter->lifetime = 10.0f;
        // Without spread each particle leaves exactly along the emitter's forward axis, which the
        // motion test needs for its formulas.
        emitter->spreadAngle = 0.0f;
        o.SetActive(true);
    }
    // Turns seconds into whole frames. Adding 0.5 rounds to the nearest count, so a product that
    // lands just under a whole number does not lose a frame; 1.0 / 60.0 gives one step.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.Step(1.0 / 60.0);
    }
};

TEST_F(RenderParticleTest, EmitsAtItsRateWhilePlaying) {
    EXPECT_TRUE(emitter->IsPlaying());
    Seconds(1.0);
    // The tolerance of one allows for a particle that is due right at the edge of the last frame.
    EXPECT_NEAR(emitter->AliveCount(), 30, 1);
    Seconds(1.0);
    EXPECT_NEAR(emitter->AliveCount(), 60, 1);
    emitter->Stop();
    Seconds(1.0);
    EXPECT_NEAR(emitter->AliveCount(), 60, 1);  // stopping ends emission, not the live ones
}

// A burst emits for its duration after each Play, then stops by itself.
TEST_F(RenderParticleTest, ABurstEmitsForItsDurationAfterEachPlay) {
    emitter->duration = 0.5f;
    // The emitter is already playing from activation, so this Play starts the half second anew. At
    // 30 per second it yields 15 particles, and the second Play adds 15 more while the first are
    // still well within their 10 s.
    emitter->Play();
    Seconds(2.0);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_NEAR(emitter->AliveCount(), 15, 1);
    emitter->Play();
    Seconds(2.0);
    EXPECT_NEAR(emitter->AliveCount(), 30, 1);
}

TEST_F(RenderParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    emitter->lifetime = 0.5f;
    Seconds(2.0);
    EXPECT_NEAR(emitter->AliveCount(), 15, 1);  // rate × lifetime in the steady state
    for (const auto& p : emitter->Particles()) EXPECT_LT(p.age, 0.5f);
    emitter->Stop();
    // Slightly longer than the lifetime, so even a particle emitted just before Stop has expired.
    Seconds(0.6);
    EXPECT_EQ(emitter->AliveCount(), 0);
}

TEST_F(RenderParticleTest, NeverMoreAliveThanTheBudget) {
    // Half a second at this rate would emit 1000 particles, far over the budget, and none would
    // die of age in that time.
    emitter->emissionRate = 2000.0f;
    emitter->SetMaxParticles(25);
    Seconds(0.5);
    EXPECT_EQ(emitter->AliveCount(), 25);
    // A smaller budget also removes particles that are already alive, which is checked after the
    // next step.
    emitter->SetMaxParticles(10);
    Seconds(1.0 / 60.0);
    EXPECT_EQ(emitter->AliveCount(), 10);
    // A negative budget is stored as 0, which then clears the emitter.
    emitter->SetMaxParticles(-3);
    EXPECT_EQ(emitter->MaxParticles(), 0);
    Seconds(1.0 / 60.0);
    EXPECT_EQ(emitter->AliveCount(), 0);
}

TEST_F(RenderParticleTest, FreezesWhileTheGameIsPaused) {
    Seconds(0.5);
    // A copy, not a reference, so it keeps the state from before the pause while the emitter goes
    // on being stepped.
    const auto before = emitter->Particles();
    world.SetTimeScale(0.0f);
    Seconds(1.0);
    ASSERT_EQ(emitter->Particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(emitter->Particles()[i].position, before[i].position);
        EXPECT_EQ(emitter->Particles()[i].age, before[i].age);
    }
    world.SetTimeScale(2.0f);
    Seconds(0.5);  // one second of game time
    // 15 particles from the first half second plus 30 from one second of game time; the paused
    // second adds none.
    EXPECT_NEAR(emitter->AliveCount(), 45, 1);
}

TEST_F(RenderParticleTest, MovesAlongTheEmittersForwardUnderGravityInWorldSpace) {
    emitter->Object().SetLocalEulerAngles({-90, 0, 0});  // +z points up
    emitter->startSpeed = 2.0f;
    emitter->gravity = {0, -1, 0};
    Seconds(1.0);
    emitter->Stop();
    // Had the particles been stored relative to the emitter, this move would carry them to x = 50.
    emitter->Object().SetLocalPosition({50, 1, 0});  // particles stay where they were emitted
    Seconds(0.5);
    ASSERT_GT(emitter->AliveCount(), 0);
    for (const auto& p : emitter->Particles()) {
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
        // y = 1 + 2t − t²/2 for a particle of age t
        EXPECT_NEAR(p.position.y, 1.0f + 2.0f * p.age - 0.5f * p.age * p.age, 0.05f);
        // Gravity takes 1 m/s off the upward speed of 2 each second. The tolerances here and on
        // the height cover the difference between stepping by frames and the exact curve.
        EXPECT_NEAR(p.velocity.y, 2.0f - p.age, 0.02f);
    }
}

TEST_F(RenderParticleTest, ColourAndSizeBlendOverLife) {
    emitter->startColor = {1, 0, 0, 1};
    emitter->endColor = {0, 0, 1, 0};
    emitter->startSize = 1.0f;
    emitter->endSize = 3.0f;
    const struct {
        // Age 2.5 of 10 is a quarter of the life: red falls to 0.75, blue rises to 0.25, alpha
        // falls to 0.75, and the size is 1 + 0.25 × 2 = 1.5. An age of 20 is past the end and must
        // hold the end values rather than run beyond them.
        float age;
        engine::Color color;
        float size;
    } cases[] = {{0.0f, {1, 0, 0, 1}, 1.0f}, {2.5f, {0.75f, 0, 0.25f, 0.75f}, 1.5f}, {10.0f, {0, 0, 1, 0}, 3.0f}, {20.0f, {0, 0, 1, 0}, 3.0f}};
    for (const auto& c : cases) {
        // The particle is made by hand, since the blend depends only on its age and lifetime and
        // on the emitter's start and end values.
        engine::Particle p;
        p.lifetime = 10.0f;
        p.age = c.age;
        const engine::Color got = emitter->ColorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-5f);
        EXPECT_NEAR(got.b, c.color.b, 1e-5f);
        EXPECT_NEAR(got.a, c.color.a, 1e-5f);
        EXPECT_NEAR(emitter->SizeOf(p), c.size, 1e-5f);
    }
}

TEST(RenderParticleStartTest, WaitsForPlayUnlessItPlaysOnAwake) {
    engine::World world;
    // The component is added to an active object with its default settings, so nothing but the
    // later Play call can start it.
    auto& emitter = world.CreateObject("Emitter").AddComponent<engine::ParticleSystem>();
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);
    EXPECT_FALSE(emitter.IsPlaying());
    EXPECT_EQ(emitter.AliveCount(), 0);
    emitter.Play();
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);
    EXPECT_NEAR(emitter.AliveCount(), 5, 1);  // 10 per second by default
}

}  // namespace
