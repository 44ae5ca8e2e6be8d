/*
 * Draws particles as instanced four-vertex strips, blended in back-to-front order. Draw sorts the
 * emitters, then the particles within each, and packs them into one array that is uploaded once.
 * firsts_ marks where each emitter's records begin, and PointAt moves the attributes there before
 * its draw. Particles of overlapping emitters are not sorted against each other.
 */
#include "engine/render/gl/gl_particle_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_shader_sources.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"

namespace engine {
namespace {

// Clamps, then rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and anything above 1
// becomes 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

GlParticlePass::GlParticlePass() : dot_(textures::SoftDot()) {
    program_.Build("particles", {gl_shaders::kFrameBlock, gl_shaders::kParticleVertex},
                   {gl_shaders::kFrameBlock, gl_shaders::kParticleFragment});
    program_.BindBlock(kFrameBlockName, kFrameBlockBinding);
    program_.SetSampler("uTex", 0);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glEnableVertexAttribArray(0);
    // A divisor of 1 advances the attribute once per instance, so the four vertices of a strip
    // share one record. The pointers are left to PointAt, because the buffer is only known at draw
    // time.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
}

GlParticlePass::~GlParticlePass() { glDeleteVertexArrays(1, &vao_); }

// Needs vao_ bound, as the pointers are stored in it. A record takes 20 bytes, so starting at
// record 5 puts the position at byte 100 and the colour at byte 116.
void GlParticlePass::PointAt(GLuint buffer, size_t first) {
    const size_t base = first * sizeof(Instance);
    auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, centreSize)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance), at(offsetof(Instance, color)));
}

void GlParticlePass::Draw(const std::vector<ParticleSystem*>& systems, Vec3 eye, GlTextureCache& textures,
                          FrameDrawStats& stats) {
    std::vector<std::pair<float, ParticleSystem*>> emitters;
    for (ParticleSystem* s : systems)
        if (s->AliveCount() > 0) emitters.emplace_back(Distance(s->Object().Position(), eye), s);
    if (emitters.empty()) return;
    // Farthest first; the stable sort keeps emitters at equal distance in their given order, so
    // they do not swap between frames.
    std::stable_sort(emitters.begin(), emitters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // Every emitter's particles, far to near, in one upload; then one draw per emitter.
    scratch_.clear();
    firsts_.clear();
    for (const auto& [distance, system] : emitters) {
        const std::vector<Particle>& particles = system->Particles();
        order_.clear();
        for (uint32_t i = 0; i < particles.size(); ++i) {
            const Vec3 d = particles[i].position - eye;
            // The squared distance sorts in the same order as the distance and saves a square root
            // per particle.
            order_.emplace_back(Dot(d, d), i);
        }
        std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        firsts_.push_back(scratch_.size());
        for (const auto& [d2, index] : order_) {
            const Particle& p = particles[index];
            const Color c = system->ColorOf(p);
            scratch_.push_back({{p.position.x, p.position.y, p.position.z, system->SizeOf(p)}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
        }
    }
    // The closing entry gives the last emitter an end. Emitters with 5, 2 and 4 particles store 0,
    // 5, 7, 11, so the second draws 7 - 5 = 2 instances.
    firsts_.push_back(scratch_.size());
    const GLuint buffer = buffers_.Write(GL_ARRAY_BUFFER, scratch_.data(), scratch_.size() * sizeof(Instance));

    program_.Use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are still depth-tested if the test is on, but leave no depth that would cut holes
    // in those drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t e = 0; e < emitters.size(); ++e) {
        const ParticleSystem* system = emitters[e].second;
        const auto count = static_cast<GLsizei>(firsts_[e + 1] - firsts_[e]);
        PointAt(buffer, firsts_[e]);
        // An emitter without a texture of its own uses the soft dot.
        glBindTexture(GL_TEXTURE_2D, textures.Get(system->texture ? system->texture : dot_));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++stats.drawCalls;
        stats.particles += count;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
