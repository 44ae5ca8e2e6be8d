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

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

GlParticlePass::GlParticlePass() : dot_(textures::SoftDot()) {
    program_.Build("particles", {gl_shaders::kFrameBlock, gl_shaders::kParticleVertex},
                   {gl_shaders::kFrameBlock, gl_shaders::kParticleFragment});
    program_.BindBlock(kFrameBlockName, kFrameBlockBinding);
    program_.SetSampler("uTex", 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offsetof(Instance, centreSize)));
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance), reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
}

GlParticlePass::~GlParticlePass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
}

void GlParticlePass::Draw(const std::vector<ParticleSystem*>& systems, Vec3 eye, GlTextureCache& textures,
                          FrameDrawStats& stats) {
    std::vector<std::pair<float, ParticleSystem*>> emitters;
    for (ParticleSystem* s : systems)
        if (s->AliveCount() > 0) emitters.emplace_back(Distance(s->Object().Position(), eye), s);
    if (emitters.empty()) return;
    std::stable_sort(emitters.begin(), emitters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    program_.Use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [distance, system] : emitters) {
        const std::vector<Particle>& particles = system->Particles();
        order_.clear();
        for (uint32_t i = 0; i < particles.size(); ++i) {
            const Vec3 d = particles[i].position - eye;
            order_.emplace_back(Dot(d, d), i);
        }
        std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        scratch_.clear();
        for (const auto& [d2, index] : order_) {
            const Particle& p = particles[index];
            const Color c = system->ColorOf(p);
            scratch_.push_back({{p.position.x, p.position.y, p.position.z, system->SizeOf(p)}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)), scratch_.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, textures.Get(system->texture ? system->texture : dot_));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(scratch_.size()));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(scratch_.size());
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
